// The high-score file "score" installed with the game.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// Ten entries, best first: name and points, each character plus the offset, fields ended by a byte 1.
std::vector<std::uint8_t> ScoreFile(int charOffset);

}  // namespace datagen
