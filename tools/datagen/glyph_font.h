// The game's 8 x 8 font: read from its text source, written as "gr.fnt", and drawn as the game draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

namespace datagen {

constexpr int kFirstCode = 32, kLastCode = 233, kGlyphCount = kLastCode - kFirstCode + 1;

struct Glyph {
  std::array<std::uint8_t, 64> ink{};  // row by row, non-zero is ink
  std::string name;
};
using Font = std::array<Glyph, kGlyphCount>;

// glyphs.txt: per code a line "<code> U+<hex> <name>" and eight rows of '#' (ink) and '.'.
Font LoadGlyphSource(const std::string& path);
std::vector<std::uint8_t> FontFile(const Font& font);  // 202 records of 64 bytes

// Draws code page 737 text with the top-left of its first cell at (x, y), ink only, 8 pixels a
// character, clipped at the picture's edges.
void DrawText(Indexed& img, const Font& font, int x, int y, std::uint8_t colour, std::string_view text);

// UTF-8 to code page 737 bytes; fails the tool on a character without a byte.
std::string ToCp737(std::string_view utf8);

}  // namespace datagen
