// The 8 x 8 code page 737 font table, and text drawn with it.
#include "gfx/font.h"

#include "gfx/screen.h"

namespace binora {

FontState font;

namespace {
constexpr int LastGlyphCode = FirstGlyphCode + GlyphCount - 1;  // 233, accented small omega
}  // namespace

void DrawText(std::int16_t x, std::int16_t y, std::uint8_t colour, std::string_view text) {
  if (!font.Table) return;
  int cx = x;
  for (unsigned char code : text) {
    // A code without a glyph still takes its cell.
    if (code < FirstGlyphCode || code > LastGlyphCode) {
      cx += 8;
      continue;
    }
    const std::uint8_t* glyph = font.Table->data() + (code - FirstGlyphCode) * GlyphBytes;
    // Column by column, ink only: the cell's background shows through, and a cell past the
    // right edge carries on at the left one row lower, as the offset formula gives.
    for (int col = 0; col < 8; ++col, ++cx)
      for (int row = 0; row < 8; ++row)
        if (glyph[row * 8 + col] != 0)
          PutPixel(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(y + row), colour);
  }
}

void FreeFont() { font.Table.reset(); }

}  // namespace binora
