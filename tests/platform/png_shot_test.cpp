// The indexed PNG of the screen, read back with libpng: its header, its palette and its indices.
#include "platform/png_shot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "platform/screen_size.h"
#include "tests/support/png_reader.h"

namespace {

using binora::testing::PngFile;
using binora::testing::ReadPng;

void ExpectIndexedScreen(const PngFile& png) {
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
  EXPECT_FALSE(png.transparency);
  EXPECT_EQ(png.palette.size(), 768u);
  EXPECT_EQ(png.samples.size(), 64000u);
}

TEST(PngShot, KeepsEveryIndexAndWidensThePalette) {
  std::vector<std::uint8_t> pixels(platform::VisibleBytes);
  // Every index, in rows that do not repeat, so that a row or column out of place shows.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7 + i / 320);
  platform::DacPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = std::uint8_t(i * 5);
  palette[3 * 9 + 0] = 63, palette[3 * 9 + 1] = 32, palette[3 * 9 + 2] = 1;
  palette[3 * 200 + 0] = 0xFF;  // only the low six bits count

  const PngFile png = ReadPng(platform::EncodePngShot(pixels.data(), palette));
  ExpectIndexedScreen(png);
  EXPECT_EQ(png.samples, pixels);
  // 63 -> 255, 32 -> 130, 1 -> 4; 0xFF is 63.
  EXPECT_EQ(std::vector<std::uint8_t>(png.palette.begin() + 27, png.palette.begin() + 30),
            (std::vector<std::uint8_t>{255, 130, 4}));
  EXPECT_EQ(png.palette[600], 255);
  for (std::size_t i = 0; i < 768; ++i) {
    if (i == 600 || (i >= 27 && i < 30)) continue;
    const int c = palette[i] & 63;
    ASSERT_EQ(png.palette[i], (c << 2) | (c >> 4)) << "component " << i;
  }
}

TEST(PngShot, TheTextScreenIsBlackWhateverThePalette) {
  platform::DacPalette palette;
  palette.fill(42);
  const PngFile png = ReadPng(platform::EncodePngShot(nullptr, palette));
  ExpectIndexedScreen(png);
  EXPECT_EQ(png.samples, std::vector<std::uint8_t>(64000, 0));
  EXPECT_EQ(png.palette, std::vector<std::uint8_t>(768, 0));
}

}  // namespace
