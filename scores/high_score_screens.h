// The high-score table page, the game-over entry with the name prompt, and the write error page.
#pragma once

#include <cstdint>

#include "gfx/cp737.h"
#include "scores/high_score_file.h"

namespace binora::scores {

// The table page, of the table "score" holds; every entry whose points equal result (the last
// game's score) is marked.
void ShowHighScores(std::int32_t result);
// The same page of a table the caller has just read or written, which is not read again.
void ShowHighScores(const HighScoreTable& table, std::int32_t result);
// The game's result into the table: "score" read once, the name prompt when the result makes a
// place, InsertHighScore, then the table page of the table written.
void EnterHighScore(std::int32_t result);
gfx::GameText ReadName(std::int16_t x, std::int16_t y, std::uint8_t textColour, std::uint8_t fieldColour);
void ShowScoreWriteError();

}  // namespace binora::scores
