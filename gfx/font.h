// The 8 x 8 bitmap font of code page 737 and text drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace binora {

constexpr int FirstGlyphCode = 32;
constexpr int GlyphCount = 202;  // codes 32 to 233
constexpr int GlyphBytes = 64;   // 8 rows of 8 bytes, one byte per pixel
constexpr std::size_t FontTableBytes = GlyphCount * GlyphBytes;

struct FontState {
  // Allocated by LoadFont (services/data_files.h), released by FreeFont.
  std::unique_ptr<std::array<std::uint8_t, FontTableBytes>> Table;
};
extern FontState font;

// Draws every ink pixel of the text's glyphs in one colour, cells 8 pixels apart, no clipping.
void DrawText(std::int16_t x, std::int16_t y, std::uint8_t colour, std::string_view text);
void FreeFont();

}  // namespace binora
