// The reference decoder: the loader's steps in the order the game describes them, kept slow and
// plain on purpose. Faults are recorded and decoding goes on, with the same choices as the game
// where a damaged file leaves one: a block terminator where codes are needed gives the stale
// first byte of the block, a code past the next free entry after a clear code is taken as 0, a
// prefix chain that never reaches a literal is cut after 4,096 steps.
#include "tests/gfx/gif_reference_decoder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace binora::testing {

namespace {

constexpr int TableSize = 4096;
constexpr int RowBytes = 801;
constexpr int ScreenBytes = 65536;

// The bytes of the file, read front to back; a read past the end puts the stream in error.
struct Stream {
  std::string_view bytes;
  std::size_t at = 0;
  bool failed = false;

  // The next byte, or -1 at the end.
  int Byte() {
    if (at == bytes.size()) {
      failed = true;
      return -1;
    }
    return static_cast<std::uint8_t>(bytes[at++]);
  }
  // n bytes into dst; those past the end stay as they were. False when the file ends first.
  bool Read(std::uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
      const int b = Byte();
      if (b < 0) return false;
      dst[i] = static_cast<std::uint8_t>(b);
    }
    return true;
  }
};

int Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

class Decoder {
 public:
  Decoder(std::string_view file, std::array<std::uint8_t, ScreenBytes>& screen) : screen_(screen) {
    stream_.bytes = file;
  }

  ReferenceDecoding Run() {
    Open();
    ReferenceDecoding r;
    r.openStatus = status_;
    Decode();
    r.status = status_;
    r.row = rowNumber_;
    r.column = x_;
    r.pass = pass_;
    r.bytesRead = stream_.at;
    return r;
  }

 private:
  // --- Header, colour tables, image descriptor ---

  void Open() {
    std::uint8_t header[6] = {};
    stream_.Read(header, 6);
    if (header[0] != 'G' || header[1] != 'I' || header[2] != 'F') status_ = 2;

    std::uint8_t screenDescriptor[7] = {};
    stream_.Read(screenDescriptor, 7);
    const int screenFlags = screenDescriptor[4];
    if (screenFlags & 0x80) {
      std::vector<std::uint8_t> globalTable(3 * (2 << (screenFlags & 7)));
      stream_.Read(globalTable.data(), static_cast<int>(globalTable.size()));
    } else {
      status_ = 3;
    }

    std::uint8_t image[10] = {};
    stream_.Read(image, 10);
    if (image[0] != 0x2C) status_ = 4;
    width_ = Word(image + 5);
    height_ = Word(image + 7);
    const int imageFlags = image[9];
    if (imageFlags & 0x80) {
      std::vector<std::uint8_t> localTable(3 * (2 << (imageFlags & 7)));
      stream_.Read(localTable.data(), static_cast<int>(localTable.size()));
    }
    interlaced_ = (imageFlags & 0x40) != 0;
    if (stream_.failed) status_ = 1;
  }

  // --- Codes ---

  // False when the file ends before the block's length or inside the block.
  bool ReadDataBlock() {
    const int length = stream_.Byte();
    if (length < 0) {
      status_ = 5;
      return false;
    }
    if (length == 0) status_ = 5;
    if (!stream_.Read(block_ + 1, length)) {
      status_ = 5;
      return false;
    }
    blockIndex_ = 1;
    bytesLeft_ = length;
    return true;
  }

  bool NextByte() {
    if (bytesLeft_ <= 0 && !ReadDataBlock()) return false;
    currentByte_ = block_[blockIndex_];
    ++blockIndex_;
    --bytesLeft_;
    return true;
  }

  // The next code, lowest bit first, or -1 when the file ends.
  int ReadCode() {
    if (bitsLeft_ == 0) {
      if (!NextByte()) return -1;
      bitsLeft_ = 8;
    }
    int value = currentByte_ >> (8 - bitsLeft_);
    while (codeSize_ > bitsLeft_) {
      if (!NextByte()) return -1;
      value |= currentByte_ << bitsLeft_;
      bitsLeft_ += 8;
    }
    bitsLeft_ -= codeSize_;
    return value & ((1 << codeSize_) - 1);
  }

  // --- Strings and pixels ---

  // The code's string on the stack, last pixel at the bottom, and then into the row; returns its
  // first pixel. A chain still above the literals after 4,096 steps is cut there.
  std::uint8_t PushString(int code) {
    int depth = 0;
    while (code > largestLiteral_ && depth < TableSize) {
      stack_[depth++] = suffix_[code];
      code = prefix_[code];
    }
    std::uint8_t first;
    if (depth == TableSize) {
      status_ = 8;
      first = stack_[depth - 1];
    } else {
      first = static_cast<std::uint8_t>(code);
      stack_[depth++] = first;
    }
    while (depth > 0) OutputPixel(stack_[--depth]);
    return first;
  }

  // The first pixel of the code's string, with the same cut.
  std::uint8_t FirstPixel(int code) {
    std::uint8_t last = 0;
    for (int steps = 0; code > largestLiteral_; ++steps) {
      if (steps == TableSize) {
        status_ = 8;
        return last;
      }
      last = suffix_[code];
      code = prefix_[code];
    }
    return static_cast<std::uint8_t>(code);
  }

  // One pixel into the row; a full row goes to the screen. The row keeps its first 801 pixels.
  void OutputPixel(std::uint8_t pixel) {
    if (width_ == 0) return;
    if (x_ < RowBytes) row_[x_] = pixel;
    ++x_;
    if (x_ == width_) {
      PutRow();
      x_ = 0;
    }
  }

  void PutRow() {
    const int base = (320 * rowNumber_) & 0xFFFF;
    for (int i = 0; i < std::min(width_, RowBytes); ++i) screen_[(base + i) % ScreenBytes] = row_[i];
    rowNumber_ = static_cast<std::uint16_t>(rowNumber_ + 1);
    if (!interlaced_ || pass_ >= 4) return;
    // Passes of rows 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...; a pass that has no row in
    // the picture is passed over.
    static constexpr int Step[4] = {8, 8, 4, 2};
    static constexpr int Start[4] = {0, 4, 2, 1};
    rowNumber_ = static_cast<std::uint16_t>(rowNumber_ - 1 + Step[pass_]);
    while (pass_ < 4 && rowNumber_ >= height_) {
      ++pass_;
      if (pass_ < 4) rowNumber_ = static_cast<std::uint16_t>(Start[pass_]);
    }
  }

  // --- Decoding ---

  void AddEntry(std::uint8_t pixel) {
    suffix_[nextCode_] = pixel;
    prefix_[nextCode_] = static_cast<std::uint16_t>(previous_);
    ++nextCode_;
  }

  void Decode() {
    const int minimum = stream_.Byte();
    if (minimum < 0) {
      status_ = 5;
      return;
    }
    if (minimum < 2 || minimum > 9) status_ = 7;
    // From 12 on even the clear code is beyond 12-bit codes: nothing can be decoded.
    if (minimum > 11) return;
    codeSize_ = minimum + 1;
    const int clear = 1 << minimum, end = clear + 1;
    largestLiteral_ = clear - 1;
    rowNumber_ = 0;
    // The table starts as the decoder was made: no entries, no code limit. A stream that does
    // not begin with a clear code is decoded with it as it is.
    int code = ReadCode();
    while (code >= 0 && code != end) {
      if (code == clear) {
        codeSize_ = minimum + 1;
        nextCode_ = end + 1;
        codeLimit_ = 1 << codeSize_;
        do code = ReadCode();
        while (code == clear);
        if (code < 0) return;
        if (code == end) {
          status_ = 8;
          return;
        }
        if (code >= nextCode_) code = 0;
        previous_ = code;
        OutputPixel(static_cast<std::uint8_t>(code));
        code = ReadCode();
        continue;
      }
      if (code < nextCode_) {
        const std::uint8_t first = PushString(code);
        if (nextCode_ < TableSize) {
          AddEntry(first);
          previous_ = code;
        }
      } else {
        if (code != nextCode_) status_ = 8;
        const std::uint8_t first = FirstPixel(previous_);
        if (nextCode_ < TableSize) AddEntry(first);
        PushString(code);
        previous_ = code;
      }
      if (nextCode_ >= codeLimit_) {
        if (codeSize_ < 12) {
          codeLimit_ *= 2;
          ++codeSize_;
        } else {
          status_ = 9;
        }
      }
      code = ReadCode();
    }
  }

  std::array<std::uint8_t, ScreenBytes>& screen_;
  Stream stream_;
  std::uint16_t status_ = 0;
  int width_ = 0, height_ = 0;
  bool interlaced_ = false;
  std::uint8_t pass_ = 0;

  std::uint8_t block_[256] = {};  // 1-based: bytes 1 to 255
  int blockIndex_ = 0, bytesLeft_ = 0;
  int currentByte_ = 0, bitsLeft_ = 0, codeSize_ = 0;

  int nextCode_ = 0, codeLimit_ = 0, largestLiteral_ = 0, previous_ = 0;
  std::uint16_t prefix_[TableSize] = {};
  std::uint8_t suffix_[TableSize] = {};
  std::uint8_t stack_[TableSize] = {};

  std::uint8_t row_[RowBytes] = {};
  int x_ = 0;
  std::uint16_t rowNumber_ = 0;
};

}  // namespace

ReferenceDecoding ReferenceDecode(std::string_view file, std::array<std::uint8_t, 65536>& screen) {
  // About 16 KB of tables: on the heap, not the stack of a fuzzing thread.
  auto decoder = std::make_unique<Decoder>(file, screen);
  return decoder->Run();
}

}  // namespace binora::testing
