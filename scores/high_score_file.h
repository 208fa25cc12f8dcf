// The high-score file "score": its byte format, loading, the place rule and the rewrite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/cp737.h"

namespace binora {

constexpr int HighScoreCount = 10;
constexpr int NameLengthMax = 8;
constexpr std::uint8_t ScoreFieldEnd = 1;

struct HighScoreEntry {
  GameText Name;
  std::int32_t Points = 0;
};
using HighScoreTable = std::vector<HighScoreEntry>;

HighScoreTable LoadHighScores();
// 1..10, or 0 for none.
int FindHighScorePlace(const HighScoreTable& table, std::int32_t result);
bool OpenHighScoresForWriting();
void WriteHighScoreEntry(const HighScoreEntry& entry);
void CloseHighScores();

}  // namespace binora
