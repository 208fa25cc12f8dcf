// The mouse pointer the backends draw over the picture (never into the frame buffer): an arrow,
// hot spot at its tip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen_size.h"

namespace platform {

// 'B' black outline, 'W' white, '.' see-through; one character per screen pixel, the hot spot
// at the top-left corner.
inline constexpr std::array<std::string_view, 19> PointerArrow = {
    "B...........", "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
    "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..",
    "BWWWWWWWWWB.", "BWWWWWWBBBBB", "BWWWBWWB....", "BWWBBWWB....", "BWB..BWWB...",
    "BB...BWWB...", "B.....BWWB..", "......BWWB..", ".......BB...",
};

// Draws the arrow with its hot spot at (x, y) into a 320 x 200 picture of 32-bit pixels, in the
// given colours; what falls off the right or the bottom is not drawn.
inline void DrawPointerArrow(std::uint32_t* picture, int x, int y, std::uint32_t white, std::uint32_t black) {
  for (std::size_t row = 0; row < PointerArrow.size(); ++row) {
    const int py = y + int(row);
    if (py >= ScreenHeight) break;
    for (std::size_t col = 0; col < PointerArrow[row].size(); ++col) {
      const int px = x + int(col);
      const char c = PointerArrow[row][col];
      if (px >= ScreenWidth || c == '.') continue;
      picture[std::size_t(py) * ScreenWidth + std::size_t(px)] = c == 'W' ? white : black;
    }
  }
}

}  // namespace platform
