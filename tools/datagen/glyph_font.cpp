// Font source parsing, the "gr.fnt" records and text drawing for the data tool's pictures.
#include "glyph_font.h"

#include <fstream>
#include <sstream>

#include "check.h"
#include "gfx/cp737.h"

namespace datagen {

Font LoadGlyphSource(const std::string& path) {
  std::ifstream in(path);
  Require(bool(in), "cannot read the font source " + path);
  Font font;
  std::string line;
  int lineNo = 0, expected = kFirstCode;
  auto where = [&] { return path + ":" + std::to_string(lineNo) + ": "; };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == ';') continue;
    std::istringstream head(line);
    int code = -1;
    std::string cp, name;
    head >> code >> cp;
    std::getline(head, name);
    Require(code == expected, where() + "expected the glyph of code " + std::to_string(expected));
    const char32_t want = binora::gfx::cp737::ToUnicode(std::uint8_t(code));
    Require(
        code == 127 || cp ==
                           [&] {
                             char buf[16];
                             std::snprintf(buf, sizeof buf, "U+%04X", unsigned(want));
                             return std::string(buf);
                           }(),
        where() + "the code point does not match code page 737");
    Glyph& g = font[code - kFirstCode];
    g.name = name.empty() ? name : name.substr(1);
    for (int r = 0; r < 8; ++r) {
      Require(bool(std::getline(in, line)), where() + "glyph cut short");
      ++lineNo;
      Require(line.size() == 8 && line.find_first_not_of("#.") == std::string::npos,
              where() + "a glyph row is eight of '#' and '.'");
      for (int c = 0; c < 8; ++c) g.ink[r * 8 + c] = line[c] == '#' ? 1 : 0;
    }
    ++expected;
  }
  Require(expected == kLastCode + 1, path + ": the font must hold every code from 32 to 233");
  const Glyph& space = font[' ' - kFirstCode];
  const Glyph& block = font[219 - kFirstCode];
  for (int i = 0; i < 64; ++i) {
    Require(space.ink[i] == 0, "the space must be empty: it never erases what is under it");
    Require(block.ink[i] != 0, "code 219 must be a full block: the name field is painted back with it");
  }
  return font;
}

// The records carry no code numbers and there is no header: 'A', code 65, is simply record 33 and
// starts at byte 2112.
std::vector<std::uint8_t> FontFile(const Font& font) {
  std::vector<std::uint8_t> out;
  for (const Glyph& g : font)
    for (auto b : g.ink) out.push_back(b ? 1 : 0);
  return out;
}

void DrawText(Indexed& img, const Font& font, int x, int y, std::uint8_t colour, std::string_view text) {
  // Unsigned, because codes from 128 up would be negative where char is signed and would miss the
  // range test.
  for (unsigned char ch : text) {
    if (ch >= kFirstCode && ch <= kLastCode) {
      const Glyph& g = font[ch - kFirstCode];
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
          const int px = x + c, py = y + r;
          if (g.ink[r * 8 + c] && px >= 0 && py >= 0 && px < img.w && py < img.h) img.at(px, py) = colour;
        }
    }
    // A code without a glyph still takes up its cell.
    x += 8;
  }
}

std::string ToCp737(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const int b = binora::gfx::cp737::FromUnicode(binora::gfx::cp737::NextCodePoint(utf8, i));
    Require(b >= kFirstCode && b <= kLastCode, "text without a glyph: " + std::string(utf8));
    out.push_back(char(b));
  }
  return out;
}

}  // namespace datagen
