// The desktop icon: one card picture on a see-through square, enlarged or shrunk to each size.
#include "app_icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "check.h"

namespace datagen {

namespace {

// The same six-to-eight-bit widening as the game's screen, so the icon shows its colours.
std::uint8_t Widen(std::uint8_t dac) { return std::uint8_t(((dac & 63) << 2) | ((dac & 63) >> 4)); }

// The card shrunk to w x h: each icon pixel averages the card's pixels over the area it covers,
// a pixel cut by the icon pixel's edge counting by the part inside.
void Shrink(const Indexed& card, const Palette& pal, int w, int h, int x0, int y0, int size,
            std::vector<std::uint8_t>& rgba) {
  const double sx = double(card.w) / w, sy = double(card.h) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum[3] = {0, 0, 0}, area = 0;
      for (int cy = int(y * sy); cy < card.h && cy < (y + 1) * sy; ++cy) {
        const double hy = std::min<double>(cy + 1, (y + 1) * sy) - std::max<double>(cy, y * sy);
        for (int cx = int(x * sx); cx < card.w && cx < (x + 1) * sx; ++cx) {
          const double wx = std::min<double>(cx + 1, (x + 1) * sx) - std::max<double>(cx, x * sx);
          const auto& e = pal[card.at(cx, cy)];
          for (int c = 0; c < 3; ++c) sum[c] += wx * hy * Widen(e[c]);
          area += wx * hy;
        }
      }
      std::uint8_t* p = &rgba[(std::size_t(y0 + y) * size + std::size_t(x0 + x)) * 4];
      for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::lround(sum[c] / area));
      p[3] = 255;
    }
}

}  // namespace

std::vector<std::uint8_t> IconPixels(const Indexed& card, const Palette& pal, int size) {
  std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4, 0);
  const int scale = std::min(size / card.w, size / card.h);
  if (scale < 1) {
    const int w = std::min(size, size * card.w / card.h), h = std::max(1, (card.h * w + card.w / 2) / card.w);
    Shrink(card, pal, w, h, (size - w) / 2, (size - h) / 2, size, rgba);
    return rgba;
  }
  const int x0 = (size - card.w * scale) / 2, y0 = (size - card.h * scale) / 2;
  for (int y = 0; y < card.h * scale; ++y)
    for (int x = 0; x < card.w * scale; ++x) {
      const auto& e = pal[card.at(x / scale, y / scale)];
      std::uint8_t* p = &rgba[(std::size_t(y0 + y) * size + std::size_t(x0 + x)) * 4];
      for (int c = 0; c < 3; ++c) p[c] = Widen(e[c]);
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
