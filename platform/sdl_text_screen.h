// The desktop's 80 x 25 text screen: the console lines drawn with an 8 x 16 console font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

class TextScreen {
 public:
  static constexpr int Columns = 80, Rows = 25, CellWidth = 8, CellHeight = 16;
  static constexpr int Width = Columns * CellWidth, Height = Rows * CellHeight;  // 640 x 400

  // Reads an 8 x 16 PSF console font (gzip-compressed); false leaves the screen without text.
  bool LoadFont(const std::string& gzPath);
  // Takes a PSF font from its uncompressed bytes (PSF1 or PSF2 with 8 x 16 glyphs).
  bool TakeFont(std::string_view psf);
  bool HasFont() const { return !glyphs_.empty(); }

  void Clear();
  // One line below the last, scrolling the screen up when it is full; cut at 80 columns.
  void AddLine(std::string_view ascii);
  // Counts every change, so that the presenter can tell whether to draw again.
  std::uint32_t Version() const { return version_; }
  // Draws the screen into a Width x Height picture, light grey on black.
  void Render(std::uint32_t* argb) const;

 private:
  std::vector<std::array<std::uint8_t, CellHeight>> glyphs_;
  std::array<int, 128> glyphOf_{};  // ASCII character to glyph, -1 when the font lacks it
  std::vector<std::string> lines_;
  std::uint32_t version_ = 0;
};

}  // namespace platform::desktop
