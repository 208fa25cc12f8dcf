// Text drawing with the font table: only ink, upright glyphs in 8 x 8 cells, and cells past the
// right edge going on one row lower.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "gfx/font.h"
#include "gfx/reset.h"
#include "gfx/screen.h"

namespace binora {
namespace {

constexpr std::uint8_t Paper = 0x55;

// A font where code 219 is solid, code 233 (the last) is an L with a dot, and the rest blank.
void MakeFont() {
  font.Table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
  font.Table->fill(0);
  std::fill_n(font.Table->begin() + (219 - FirstGlyphCode) * GlyphBytes, GlyphBytes, 1);
  auto* last = font.Table->data() + (233 - FirstGlyphCode) * GlyphBytes;
  for (int r = 0; r < 8; ++r) last[r * 8 + 0] = 1;  // left column
  for (int c = 0; c < 8; ++c) last[7 * 8 + c] = 1;  // bottom row
  last[1 * 8 + 6] = 1;                              // row 1, column 6
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphics();
    MakeFont();
    screen.Bytes.fill(Paper);
  }
  void TearDown() override { ResetGraphics(); }
  static int ChangedCount() {
    return int(std::count_if(screen.Bytes.begin(), screen.Bytes.end(), [](auto b) { return b != Paper; }));
  }
};

TEST_F(TextTest, OnlyInkIsDrawnAndBlankCellsChangeNothing) {
  DrawText(10, 10, 4, "");
  DrawText(10, 10, 4, " ");
  DrawText(10, 10, 4, "\x1F\xEA");  // codes without a glyph
  EXPECT_EQ(ChangedCount(), 0);
}

TEST_F(TextTest, GlyphsAreDrawnUprightInTheirCells) {
  // A code without a glyph still takes its cell, so the glyph lands at x + 8.
  DrawText(20, 30, 4, "\xEA\xE9");
  const auto* glyph = font.Table->data() + 201 * GlyphBytes;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(GetPixel(28 + c, 30 + r), glyph[r * 8 + c] ? 4 : Paper) << "row " << r << " column " << c;
  EXPECT_EQ(ChangedCount(), 16);
}

TEST_F(TextTest, FortyCellsSpanTheRowExactly) {
  DrawText(0, 0, 4, std::string(40, '\xDB'));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(GetPixel(x, y), 4) << x << "," << y;
  EXPECT_EQ(ChangedCount(), 320 * 8);
}

TEST_F(TextTest, CellPastTheRightEdgeContinuesOneRowLower) {
  DrawText(265, 50, 4, std::string(7, '\xDB'));  // columns 265 to 320
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(GetPixel(319, 50 + r), 4);
    EXPECT_EQ(GetPixel(0, 51 + r), 4) << "column 320 of row " << 50 + r;
    EXPECT_EQ(GetPixel(1, 51 + r), Paper);
  }
  EXPECT_EQ(ChangedCount(), 56 * 8);
}

}  // namespace
}  // namespace binora
