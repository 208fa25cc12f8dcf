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

namespace {

void WriteRgbaPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Require(f != nullptr, "cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) Fail("PNG output failed for " + path);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + std::size_t(y) * size * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  Require(std::fclose(f) == 0, "cannot write " + path);
}

}  // namespace

void WriteIcons(const std::string& dir, const Indexed& card, const Palette& pal) {
  for (int size : kIconSizes) {
    const std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::filesystem::create_directories(sub);
    WriteRgbaPng(sub + "/binora.png", size, IconPixels(card, pal, size));
  }
}

}  // namespace datagen
