// The high-score file "score" installed with the game.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// Ten entries, best first, each stored as the game itself writes a high-score entry.
std::vector<std::uint8_t> ScoreFile();

}  // namespace datagen
