// The high-score file "score" installed with the game.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// Ten entries, best first: name and points, each character plus the game's offset, fields ended by a
// byte 1, in the byte format the high-score code reads.
std::vector<std::uint8_t> ScoreFile();

}  // namespace datagen
