// A small GIF writer for the benchmarks' own test pictures: one image, 256 colours, LZW codes.
#include "bench/lzw_gif_writer.h"

#include <algorithm>
#include <memory>

namespace binora::bench {

namespace {

constexpr int MinCodeSize = 8;
constexpr int ClearCode = 1 << MinCodeSize;
constexpr int EndCode = ClearCode + 1;
constexpr int TableSize = 4096;

// Codes packed lowest bit first into 255-byte data sub-blocks.
class CodePacker {
 public:
  explicit CodePacker(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(int code, int width) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      Byte(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    if (count_ > 0) Byte(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    count_ = 0;
    FlushBlock();
    out_.push_back(0);  // block terminator
  }

 private:
  void Byte(std::uint8_t b) {
    block_[length_++] = b;
    if (length_ == 255) FlushBlock();
  }
  void FlushBlock() {
    if (length_ == 0) return;
    out_.push_back(static_cast<std::uint8_t>(length_));
    out_.insert(out_.end(), block_, block_ + length_);
    length_ = 0;
  }

  std::vector<std::uint8_t>& out_;
  std::uint32_t bits_ = 0;
  int count_ = 0;
  std::uint8_t block_[255] = {};
  int length_ = 0;
};

void Word(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '7', 'a'};
  Word(out, width);
  Word(out, height);
  out.push_back(0xF7);  // global table of 256 entries
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 256; ++i) out.insert(out.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  out.push_back(0x2C);
  Word(out, 0);
  Word(out, 0);
  Word(out, width);
  Word(out, height);
  out.push_back(0);  // no local table, not interlaced
  out.push_back(MinCodeSize);

  // child[code * 256 + pixel]: the entry for code's string followed by pixel, 0 when none.
  auto child = std::make_unique<std::uint16_t[]>(std::size_t(TableSize) * 256);
  int nextCode = EndCode + 1;
  int codeSize = MinCodeSize + 1;
  auto reset = [&] {
    std::fill(child.get(), child.get() + std::size_t(TableSize) * 256, std::uint16_t(0));
    nextCode = EndCode + 1;
    codeSize = MinCodeSize + 1;
  };

  CodePacker packer(out);
  packer.Put(ClearCode, codeSize);
  const std::size_t count = std::size_t(width) * std::size_t(height);
  if (count > 0) {
    int current = pixels[0];
    for (std::size_t i = 1; i < count; ++i) {
      const int p = pixels[i];
      const std::uint16_t next = child[std::size_t(current) * 256 + std::size_t(p)];
      if (next != 0) {
        current = next;
        continue;
      }
      packer.Put(current, codeSize);
      child[std::size_t(current) * 256 + std::size_t(p)] = static_cast<std::uint16_t>(nextCode);
      ++nextCode;
      // The reader makes its entries one code behind the writer, so its width grows one code
      // later: the writer widens once the entry before the newest one needs the extra bit.
      if (nextCode - 1 >= (1 << codeSize) && codeSize < 12) ++codeSize;
      if (nextCode == TableSize) {
        packer.Put(ClearCode, codeSize);
        reset();
      }
      current = p;
    }
    packer.Put(current, codeSize);
    // The reader still makes an entry for that last code, and may widen for the end code.
    if (nextCode >= (1 << codeSize) && codeSize < 12) ++codeSize;
  }
  packer.Put(EndCode, codeSize);
  packer.Finish();
  out.push_back(0x3B);
  return out;
}

}  // namespace binora::bench
