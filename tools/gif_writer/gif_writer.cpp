// The GIF writer: LZW with the code widths a decoder expects, and raw stream helpers.
#include "tools/gif_writer/gif_writer.h"

#include <algorithm>
#include <stdexcept>

namespace binora::gifwriter {

namespace {

// Turns an indexed picture into a complete GIF held in memory. EncodeToString puts the rows in
// stored order, compresses them with LZW into a BitWriter, and joins header, code size byte,
// sub-blocks and trailer. While compressing it also tracks the table a decoder would have built,
// because the width of each code depends on the decoder's progress and not on the writer's own
// dictionary. WrapImageData and PackCodes reuse the same helpers for streams whose data or codes
// the caller supplies.
constexpr int TableSize = 4096;  // 12-bit codes

// Codes packed lowest bit first.
class BitWriter {
 public:
  // Fewer than 8 bits are left over between calls, so a code of up to 24 bits fits the
  // accumulator; it must not have bits above its width. Put(256, 9) writes byte 0 and keeps a
  // single 1 bit, which becomes the lowest bit of the next byte.
  void Put(int code, int width) {
    acc_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // Pads the last byte with zero bits. The bytes stay in the writer, so use one writer per stream.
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

// Data sub-blocks of up to blockSize bytes, then the block terminator.
std::string SubBlocks(const std::string& data, int blockSize) {
  std::string out;
  // Each block starts with its length in one byte, so blockSize must be 1 to 255. With 255, 600
  // bytes become blocks of 255, 255 and 90; empty data gives the terminator alone.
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

void MadeUpColours(std::string& s, int entries, int seed) {
  for (int i = 0; i < entries * 3; ++i) s.push_back(static_cast<char>((i * 7 + seed) & 0x3F));
}

std::string Header(const Picture& p, const Options& o) {
  std::string s = o.gif89a ? "GIF89a" : "GIF87a";
  Word(s, o.screenWidth > 0 ? o.screenWidth : p.width);
  Word(s, o.screenHeight > 0 ? o.screenHeight : p.height);
  s.push_back(static_cast<char>(o.globalTable ? 0xF7 : 0x00));  // 256 entries, 8 bits a colour
  s.push_back('\0');                                            // background
  s.push_back('\0');                                            // aspect
  if (o.globalTable) {
    if (o.colours.empty())
      MadeUpColours(s, 256, 1);
    else if (o.colours.size() == 768)
      s.append(o.colours.begin(), o.colours.end());
    else
      throw std::invalid_argument("a global colour table has 256 colours");
  }
  s.push_back(',');
  Word(s, o.left);
  Word(s, o.top);
  Word(s, p.width);
  Word(s, p.height);
  // Bit 7 announces a local table and the low three bits give its size: 4 means 2 to the power 5,
  // the 32 entries written next. 0x40 marks interlacing.
  s.push_back(static_cast<char>((o.localTable ? 0x84 : 0) | (o.interlaced ? 0x40 : 0)));
  if (o.localTable) MadeUpColours(s, 32, 5);
  return s;
}

// The order in which an interlaced picture's rows are stored.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Ten rows are stored as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p)
    for (int y = start[p]; y < height; y += step[p]) rows.push_back(y);
  return rows;
}

}  // namespace

std::string EncodeToString(const Picture& picture, const Options& o, Stats* stats) {
  if (o.leadingClears < 1) throw std::invalid_argument("the stream always starts with a clear code");
  if (picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
    throw std::invalid_argument("the pixels do not fill the picture");
  Stats st;
  const int clear = 1 << o.minCodeSize, end = clear + 1;

  std::vector<std::uint8_t> stream;
  for (int y : RowOrder(picture.height, o.interlaced))
    stream.insert(stream.end(), picture.pixels.begin() + std::size_t(y) * picture.width,
                  picture.pixels.begin() + std::size_t(y + 1) * picture.width);
  // Cut after reordering, so an interlaced picture loses the rows stored last, not the bottom
  // ones.
  if (stream.size() > o.pixelCount) stream.resize(o.pixelCount);

  // The dictionary: dict[code * 256 + pixel] is the entry for code's string and pixel, 0 for
  // none. Beside it, a mirror of the decoder's table size and code width: the decoder makes its
  // entry one code later than the writer, and widens after making it.
  std::vector<std::uint16_t> dict(std::size_t(TableSize) * 256, 0);
  int encNext = end + 1;
  int decNext = end + 1, width = o.minCodeSize + 1, sinceClear = 0;
  BitWriter bits;

  auto emit = [&](int code) {
    // Three pixels of value 7 show this case: 7 goes out and the writer makes entry 258 for "7 7",
    // then sends 258 while the decoder is still waiting to make it.
    if (sinceClear >= 1 && code == decNext && code != clear && code != end) ++st.nextEntryCodes;
    if (decNext >= TableSize) ++st.fullTableCodes;
    bits.Put(code, width);
    if (code == clear) {
      ++st.clearCodes;
      width = o.minCodeSize + 1;
      decNext = end + 1;
      sinceClear = 0;
      return;
    }
    // The first code after a clear has no predecessor, so the decoder makes no entry for it. With
    // 8-bit pixels, width goes from 9 to 10 once decNext reaches 512, and stops at 12.
    if (++sinceClear >= 2) {
      if (decNext < TableSize) ++decNext;
      if (decNext >= (1 << width) && width < 12) ++width;
    }
  };
  auto reset = [&](int run) {
    // The first clear goes out at the current width and the others at the starting width, since
    // emit resets it. The dictionary must be emptied too, or later codes would name entries the
    // decoder has dropped.
    for (int i = 0; i < run; ++i) emit(clear);
    std::fill(dict.begin(), dict.end(), 0);
    encNext = end + 1;
  };

  reset(o.leadingClears);
  if (!stream.empty()) {
    int cur = stream[0];
    for (std::size_t i = 1; i < stream.size(); ++i) {
      const int p = stream[i];
      const std::uint16_t known = dict[std::size_t(cur) * 256 + p];
      if (known != 0) {
        cur = known;
        continue;
      }
      emit(cur);
      if (encNext < TableSize) {
        dict[std::size_t(cur) * 256 + p] = static_cast<std::uint16_t>(encNext++);
        if (encNext == TableSize) st.tableFilled = true;
      }
      // Clearing is done here, between strings: cur has been sent and p begins the next one as a
      // plain pixel code, which stays valid in an emptied table.
      if (o.clearWhenFull && decNext >= o.clearAtEntry)
        reset(1);
      else if (o.clearEvery > 0 && sinceClear >= o.clearEvery)
        reset(o.clearRun);
      cur = p;
    }
    // The loop sends a string only when a pixel fails to extend it, so the last one is still
    // pending.
    emit(cur);
  }
  emit(end);

  std::string gif = Header(picture, o);
  gif.push_back(static_cast<char>(o.minCodeSize));
  gif += SubBlocks(bits.Finish(), o.blockSize);
  gif.push_back(';');
  if (stats) *stats = st;
  return gif;
}

std::vector<std::uint8_t> Encode(const Picture& picture, const Options& options, Stats* stats) {
  const std::string gif = EncodeToString(picture, options, stats);
  return std::vector<std::uint8_t>(gif.begin(), gif.end());
}

std::string WrapImageData(int width, int height, const std::string& imageData, bool interlaced) {
  // A logical screen bigger than the image: a decoder that draws at (0, 0) ignores it.
  const Options o{.interlaced = interlaced, .screenWidth = width + 3, .screenHeight = height + 5};
  return Header(Picture{width, height, {}}, o) + imageData + ";";
}

std::string PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths, int blockSize) {
  BitWriter bits;
  for (auto [code, width] : codesAndWidths) bits.Put(code, width);
  return SubBlocks(bits.Finish(), blockSize);
}

}  // namespace binora::gifwriter
