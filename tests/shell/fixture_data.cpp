// Small data files with known pixels for the shell's end-to-end runs.
#include "tests/shell/fixture_data.h"

#include <algorithm>
#include <vector>

namespace binora::testing {

namespace {

// Packs codes into bytes from the lowest bit up, the order GIF's LZW data uses. Code 256 in 9 bits
// gives a byte 0x00 and then a 1 in bit 0 of the next byte. Between calls used_ is 0 to 7, the
// number of bits already taken in current_.
class BitWriter {
 public:
  void Put(unsigned code, int width) {
    for (int b = 0; b < width; ++b) {
      if (((code >> b) & 1u) != 0) current_ |= static_cast<std::uint8_t>(1u << used_);
      if (++used_ == 8) Flush();
    }
  }
  std::vector<std::uint8_t> Finish() {
    // A last, partly filled byte goes out with its upper bits 0.
    if (used_ > 0) Flush();
    return bytes_;
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }
  std::vector<std::uint8_t> bytes_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// Low byte first, as GIF stores its words: 320 becomes 0x40, 0x01.
void PutWord(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

std::string Palette(std::array<std::uint8_t, 3> (*entry)(int)) {
  std::string out;
  for (int i = 0; i < 256; ++i)
    for (std::uint8_t c : entry(i)) out.push_back(static_cast<char>(c));
  return out;
}

}  // namespace

std::string EncodeGif(int width, int height, const std::function<std::uint8_t(int, int)>& pixel) {
  std::string out = "GIF89a";
  PutWord(out, width);
  PutWord(out, height);
  // The length is given because the literal holds zero bytes, which would otherwise end the string
  // early.
  out += std::string("\xF7\x00\x00", 3);  // a global table of 256 colours, never applied
  out += std::string(768, '\0');
  out.push_back(0x2C);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  out.push_back(0);
  out.push_back(8);  // minimum code size: clear code 256, end code 257, codes of 9 bits

  // Clear codes often enough that the table never grows past 9-bit codes.
  BitWriter bits;
  int sinceClear = 0;
  bits.Put(256, 9);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // After a clear, each code but the first adds a table entry in the decoder, starting at 258.
      // 200 pixels add 199 entries, up to 456, well below 511, where codes would have to widen to
      // 10 bits.
      if (sinceClear == 200) {
        bits.Put(256, 9);
        sinceClear = 0;
      }
      bits.Put(pixel(x, y), 9);
      ++sinceClear;
    }
  bits.Put(257, 9);
  std::vector<std::uint8_t> data = bits.Finish();
  // Image data travels in blocks of at most 255 bytes, each led by its length; the zero length
  // after the loop ends them, and 0x3B ends the file.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(reinterpret_cast<const char*>(data.data() + at), n);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// Neighbouring faces are 13 steps apart in a cycle of 100, so two different faces of one colour
// range differ at every pixel. Face 13 at (0, 0) is 1 + 169 % 100 = 70.
std::uint8_t FaceColour(int face, int i, int j) {
  const int base = (face >= 25 && face <= 48) ? 101 : 1;
  return static_cast<std::uint8_t>(base + (13 * face + i + 2 * j) % 100);
}

std::uint8_t BorderTileColour(int i, int j) { return static_cast<std::uint8_t>(210 + (i + j) % 10); }
std::uint8_t SpriteColour(int i, int j) { return static_cast<std::uint8_t>(241 + (i + 2 * j) % 4); }
std::uint8_t IntroColour(int x, int y) { return static_cast<std::uint8_t>((3 * x + 7 * y) % 256); }

// The remainders keep levels within 0..63. This palette repeats every 64 entries.
std::array<std::uint8_t, 3> GamePaletteEntry(int i) {
  return {std::uint8_t(i * 5 % 64), std::uint8_t(i * 7 % 64), std::uint8_t(i * 11 % 64)};
}
std::array<std::uint8_t, 3> IntroPaletteEntry(int i) {
  // The slower blue level tells apart entries that share red and green: entry 0 is (63, 0, 0),
  // entry 64 is (63, 0, 16).
  return {std::uint8_t(63 - i % 64), std::uint8_t(i % 64), std::uint8_t(i / 4 % 64)};
}

// One blank record for the space, then 201 inked ones, 64 bytes each.
std::string SolidFont() { return std::string(64, '\0') + std::string(201 * 64, '\x01'); }

void WriteFixtureData(const ScratchDir& dir) {
  dir.Write("gr.fnt", SolidFont());
  auto grid = [](int firstFace) {
    // Six faces to a row, four rows, each 50 x 45. With firstFace 1, pixel (60, 50) falls in
    // column 1, row 1: face 8 at (10, 5).
    return
        [firstFace](int x, int y) { return FaceColour(firstFace + x / 50 + 6 * (y / 45), x % 50, y % 45); };
  };
  dir.Write("qx", EncodeGif(300, 180, grid(1)));
  dir.Write("qx2", EncodeGif(300, 180, grid(25)));
  // Five cells side by side: faces 49 and 50, plain colour 5, the border tile, and the sprite. The
  // sprite fills only rows 5 to 42 of its cell, so its own row 0 is picture row 5.
  dir.Write("qx3n", EncodeGif(250, 45, [](int x, int y) -> std::uint8_t {
              if (x < 50) return FaceColour(49, x, y);
              if (x < 100) return FaceColour(50, x - 50, y);
              if (x < 150) return 5;
              if (x < 200) return BorderTileColour(x - 150, y);
              if (y >= 5 && y <= 42) return SpriteColour(x - 200, y - 5);
              return 5;
            }));
  dir.Write("intro", EncodeGif(320, 200, IntroColour));
  dir.Write("intro.pal", Palette(IntroPaletteEntry));
  dir.Write("qx.pal", Palette(GamePaletteEntry));
}

}  // namespace binora::testing
