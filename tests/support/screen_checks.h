// Checks on the live Screen for in-process tests: a pixel, and a rectangle of one colour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/screen.h"

namespace binora::testing {

inline std::uint8_t At(int x, int y) { return screen.Bytes[std::size_t(y) * 320 + std::size_t(x)]; }
// True when every pixel of (x1, y1)-(x2, y2), both corners included, has the colour.
inline bool AllAre(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) != colour) return false;
  return true;
}

}  // namespace binora::testing
