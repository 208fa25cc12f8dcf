// The desktop's 80 x 25 text screen, drawn with a PSF console font.
#include "platform/desktop/text_screen.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace platform::desktop {

namespace {

std::uint32_t Le32(std::string_view s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

constexpr std::uint32_t TextGrey = 0xFFAAAAAAu, TextBlack = 0xFF000000u;

// What a PSF font's header says: version 1 or 2, its glyphs and whether a Unicode table follows.
struct PsfHeader {
  std::size_t Count = 0, HeaderSize = 0, GlyphBytes = 0;
  bool Table = false, Psf2 = false;
};

std::optional<PsfHeader> ReadPsfHeader(std::string_view psf) {
  PsfHeader h;
  if (psf.size() >= 4 && std::uint8_t(psf[0]) == 0x36 && std::uint8_t(psf[1]) == 0x04) {
    std::uint8_t mode = std::uint8_t(psf[2]);
    h.Count = (mode & 1) ? 512 : 256;
    h.Table = (mode & 6) != 0;
    h.HeaderSize = 4;
    h.GlyphBytes = std::uint8_t(psf[3]);
  } else if (psf.size() >= 32 && Le32(psf, 0) == 0x864AB572u) {
    h.Psf2 = true;
    h.HeaderSize = Le32(psf, 8);
    h.Table = Le32(psf, 12) & 1;
    h.Count = Le32(psf, 16);
    h.GlyphBytes = Le32(psf, 20);
    if (Le32(psf, 24) != TextScreen::CellHeight || Le32(psf, 28) != TextScreen::CellWidth)
      return std::nullopt;
  } else {
    return std::nullopt;
  }
  return h;
}

// The Unicode table: for each glyph its code points, up to a terminator; the first glyph of each
// ASCII character goes into glyphOf.
void MapUnicodeTable(std::string_view psf, const PsfHeader& h, std::array<int, 128>& glyphOf) {
  std::size_t at = h.HeaderSize + h.Count * h.GlyphBytes;
  for (std::size_t g = 0; g < h.Count && at < psf.size(); ++g) {
    bool sequence = false;  // combining sequences name no single character
    while (at < psf.size()) {
      std::uint32_t cp;
      if (h.Psf2) {
        std::uint8_t b = std::uint8_t(psf[at]);
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          ++at;
          sequence = true;
          continue;
        }
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        cp = extra ? (b & (0x3F >> extra)) : b;
        ++at;
        for (int k = 0; k < extra && at < psf.size(); ++k) cp = (cp << 6) | (std::uint8_t(psf[at++]) & 0x3F);
      } else {
        if (at + 1 >= psf.size()) {
          at = psf.size();
          break;
        }
        cp = std::uint32_t(std::uint8_t(psf[at])) | std::uint32_t(std::uint8_t(psf[at + 1])) << 8;
        at += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          sequence = true;
          continue;
        }
      }
      if (!sequence && cp < 128 && glyphOf[cp] < 0) glyphOf[cp] = int(g);
    }
  }
}

}  // namespace

bool TextScreen::LoadFont(const std::string& gzPath) {
  gzFile f = gzopen(gzPath.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buffer[16384];
  for (int n; (n = gzread(f, buffer, sizeof buffer)) > 0;) bytes.append(buffer, std::size_t(n));
  gzclose(f);
  return TakeFont(bytes);
}

bool TextScreen::TakeFont(std::string_view psf) {
  glyphs_.clear();
  glyphOf_.fill(-1);
  const std::optional<PsfHeader> header = ReadPsfHeader(psf);
  if (!header) return false;
  const std::size_t count = header->Count, headerSize = header->HeaderSize, glyphBytes = header->GlyphBytes;
  if (glyphBytes != CellHeight || count == 0 || headerSize + count * glyphBytes > psf.size()) return false;
  glyphs_.resize(count);
  for (std::size_t g = 0; g < count; ++g)
    for (int row = 0; row < CellHeight; ++row)
      glyphs_[g][std::size_t(row)] = std::uint8_t(psf[headerSize + g * glyphBytes + std::size_t(row)]);

  if (!header->Table) {
    for (int c = 0; c < 128 && std::size_t(c) < count; ++c) glyphOf_[std::size_t(c)] = c;
  } else {
    MapUnicodeTable(psf, *header, glyphOf_);
  }
  return true;
}

void TextScreen::Render(const std::vector<std::string>& lines, std::uint32_t* argb) const {
  std::fill(argb, argb + Width * Height, TextBlack);
  if (glyphs_.empty()) return;
  for (std::size_t row = 0; row < lines.size() && row < std::size_t(Rows); ++row) {
    const std::string& line = lines[row];
    for (std::size_t col = 0; col < line.size() && col < std::size_t(Columns); ++col) {
      unsigned char c = static_cast<unsigned char>(line[col]);
      int g = c < 128 ? glyphOf_[c] : -1;
      if (g < 0) g = glyphOf_['?'];
      if (g < 0 || c == ' ') continue;
      for (int y = 0; y < CellHeight; ++y) {
        std::uint8_t bits = glyphs_[std::size_t(g)][std::size_t(y)];
        std::uint32_t* out = argb + (row * CellHeight + std::size_t(y)) * Width + col * CellWidth;
        for (int x = 0; x < CellWidth; ++x)
          if (bits & (0x80 >> x)) out[x] = TextGrey;
      }
    }
  }
}

}  // namespace platform::desktop
