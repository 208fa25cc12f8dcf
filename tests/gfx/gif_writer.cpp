// The test suite's GIF encoder: LZW with the code widths a decoder expects, and raw stream helpers.
#include "tests/gfx/gif_writer.h"

#include <algorithm>
#include <stdexcept>

namespace binora::testing {

namespace {

// Bits wait in acc_ above those already there, so the first code fills the lowest bits: 4 then 1,
// both 3 wide, give 4 + 8 = 0x0C. At most 7 bits wait between calls, so a 12-bit code always fits.
// Codes are not masked: one too big for its width would spill into the next.
class BitWriter {
 public:
  void Put(int code, int width) {
    acc_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // The last byte is padded with zero bits.
  std::string Finish() {
    if (bits_ > 0) bytes_.push_back(static_cast<char>(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
    return bytes_;
  }

 private:
  std::string bytes_;
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

// Needs a blockSize from 1 to 255, as each length is a single byte: 300 bytes at 255 become blocks
// of 255 and 45, then the 0 terminator. Empty data gives the terminator alone.
std::string SubBlocks(const std::string& data, int blockSize) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += blockSize) {
    const std::size_t n = std::min<std::size_t>(blockSize, data.size() - i);
    out.push_back(static_cast<char>(n));
    out.append(data, i, n);
  }
  out.push_back('\0');
  return out;
}

void Word(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void ColourTable(std::string& s, int entries, int seed) {
  for (int i = 0; i < entries * 3; ++i) s.push_back(static_cast<char>((i * 7 + seed) & 0x3F));
}

std::string Header(int width, int height, bool gif89a, bool globalTable, std::uint16_t left,
                   std::uint16_t top, bool localTable, bool interlaced) {
  std::string s = gif89a ? "GIF89a" : "GIF87a";
  Word(s, width + 3);  // a logical screen bigger than the image: the decoder ignores it
  Word(s, height + 5);
  // The low three bits are 7, which a decoder reads as 2 << 7 = 256 entries, so they must agree
  // with the ColourTable call below.
  s.push_back(static_cast<char>(globalTable ? 0xF7 : 0x00));
  s.push_back('\0');
  s.push_back('\0');
  if (globalTable) ColourTable(s, 256, 1);
  s.push_back(',');
  Word(s, left);
  Word(s, top);
  Word(s, width);
  Word(s, height);
  // Here the low bits are 4, for 2 << 4 = 32 entries; 0x40 marks the rows as interlaced.
  s.push_back(static_cast<char>((localTable ? 0x84 : 0) | (interlaced ? 0x40 : 0)));
  if (localTable) ColourTable(s, 32, 5);
  return s;
}

// The order in which an interlaced picture's rows are stored.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Height 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p)
    for (int y = start[p]; y < height; y += step[p]) rows.push_back(y);
  return rows;
}

}  // namespace

// Pixels must be below 1 << minCodeSize, or they would be taken for the clear and end codes.
std::string EncodeGif(const Picture& picture, const GifOptions& o, GifStats* stats) {
  if (o.leadingClears < 1) throw std::invalid_argument("the encoder always starts with a clear code");
  GifStats st;
  const int clear = 1 << o.minCodeSize, end = clear + 1;

  std::vector<std::uint8_t> stream;
  for (int y : RowOrder(picture.height, o.interlaced))
    stream.insert(stream.end(), picture.pixels.begin() + std::size_t(y) * picture.width,
                  picture.pixels.begin() + std::size_t(y + 1) * picture.width);
  // Cut after the rows are put in stored order, so an interlaced picture loses rows of its last
  // passes; the header keeps the full height.
  if (stream.size() > o.pixelCount) stream.resize(o.pixelCount);

  // The encoder's dictionary, and a mirror of the decoder's table size and code width: the
  // decoder makes its entry one code later than the encoder, and widens after making it.
  std::vector<std::uint16_t> dict(std::size_t(4096) * 256, 0);
  int encNext = end + 1;
  int decNext = end + 1, width = o.minCodeSize + 1, sinceClear = 0;
  BitWriter bits;

  auto emit = [&](int code) {
    // Pixels 1, 1, 1 at code size 2 send 1 and then 6, the entry the decoder has yet to make.
    if (sinceClear >= 1 && code == decNext && code != clear && code != end) ++st.nextEntryCodes;
    if (decNext >= 4096) ++st.fullTableCodes;
    bits.Put(code, width);
    if (code == clear) {
      ++st.clearCodes;
      width = o.minCodeSize + 1;
      decNext = end + 1;
      sinceClear = 0;
      return;
    }
    // The first code after a clear makes no entry. At code size 2, decNext goes from 6 to 8 by the
    // third code, so the fourth is 4 bits wide.
    if (++sinceClear >= 2) {
      if (decNext < 4096) ++decNext;
      if (decNext >= (1 << width) && width < 12) ++width;
    }
  };
  auto reset = [&](int run) {
    // The first clear code still goes out at the old width. The run must be at least 1, or the
    // dictionary would be emptied without the decoder knowing.
    for (int i = 0; i < run; ++i) emit(clear);
    std::fill(dict.begin(), dict.end(), 0);
    encNext = end + 1;
  };

  reset(o.leadingClears);
  if (!stream.empty()) {
    int cur = stream[0];
    for (std::size_t i = 1; i < stream.size(); ++i) {
      const int p = stream[i];
      // 0 can mean "no entry" because entries start at end + 1.
      const std::uint16_t known = dict[std::size_t(cur) * 256 + p];
      if (known != 0) {
        cur = known;
        continue;
      }
      emit(cur);
      if (encNext < 4096) {
        dict[std::size_t(cur) * 256 + p] = static_cast<std::uint16_t>(encNext++);
        if (encNext == 4096) st.tableFilled = true;
      } else if (o.clearWhenFull) {
        reset(1);
      }
      // A reset for a full table has just set sinceClear to 0, so the two never happen together.
      if (o.clearEvery > 0 && sinceClear >= o.clearEvery) reset(o.clearRun);
      cur = p;
    }
    // The string still being matched when the pixels run out.
    emit(cur);
  }
  emit(end);

  std::string gif = Header(picture.width, picture.height, o.gif89a, o.globalTable, o.left, o.top,
                           o.localTable, o.interlaced);
  gif.push_back(static_cast<char>(o.minCodeSize));
  gif += SubBlocks(bits.Finish(), o.blockSize);
  gif.push_back(';');
  if (stats) *stats = st;
  return gif;
}

std::string WrapImageData(int width, int height, const std::string& imageData, bool interlaced) {
  return Header(width, height, false, true, 0, 0, false, interlaced) + imageData + ";";
}

std::string PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths, int blockSize) {
  BitWriter bits;
  for (auto [code, width] : codesAndWidths) bits.Put(code, width);
  return SubBlocks(bits.Finish(), blockSize);
}

}  // namespace binora::testing
