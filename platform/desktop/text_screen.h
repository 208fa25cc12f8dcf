// The desktop's 80 x 25 text screen: the machine's console lines drawn with an 8 x 16 console font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_size.h"

namespace platform::desktop {

class TextScreen {
 public:
  static constexpr int Columns = TextColumns, Rows = TextRows, CellWidth = 8, CellHeight = 16;
  static constexpr int Width = Columns * CellWidth, Height = Rows * CellHeight;  // 640 x 400

  // Reads an 8 x 16 PSF console font (gzip-compressed); false leaves the screen without text.
  bool LoadFont(const std::string& gzPath);
  // Takes a PSF font from its uncompressed bytes (PSF1 or PSF2 with 8 x 16 glyphs).
  bool TakeFont(std::string_view psf);
  bool HasFont() const { return !glyphs_.empty(); }

  // Draws the lines (at most Rows of at most Columns) into a Width x Height picture, light grey
  // on black.
  void Render(const std::vector<std::string>& lines, std::uint32_t* argb) const;

 private:
  std::vector<std::array<std::uint8_t, CellHeight>> glyphs_;
  std::array<int, 128> glyphOf_{};  // ASCII character to glyph, -1 when the font lacks it
};

}  // namespace platform::desktop
