// The desktop icon: one card picture, enlarged pixel for pixel, on a see-through square.
#include "app_icon.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "check.h"

namespace datagen {

std::vector<std::uint8_t> IconPixels(const Indexed& card, const Palette& pal, int size) {
  const int scale = std::min(size / card.w, size / card.h);
  Require(scale >= 1, "an icon must hold the whole card");
  const int x0 = (size - card.w * scale) / 2, y0 = (size - card.h * scale) / 2;
  std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4, 0);
  for (int y = 0; y < card.h * scale; ++y)
    for (int x = 0; x < card.w * scale; ++x) {
      const auto& e = pal[card.at(x / scale, y / scale)];
      std::uint8_t* p = &rgba[(std::size_t(y0 + y) * size + std::size_t(x0 + x)) * 4];
      // The same six-to-eight-bit widening as the game's screen, so the icon shows its colours.
      for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(((e[c] & 63) << 2) | ((e[c] & 63) >> 4));
      p[3] = 255;
    }
  return rgba;
}

void WriteIcons(const std::string& dir, const Indexed& card, const Palette& pal) {
  for (int size : kIconSizes) {
    const std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::filesystem::create_directories(sub);
    WritePixelsPng(sub + "/binora.png", size, size, 4, IconPixels(card, pal, size));
  }
}

}  // namespace datagen
