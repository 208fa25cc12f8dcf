// The GIF picture decoder: header, colour tables, LZW codes and rows drawn into the Screen.
#include "gfx/gif_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "gfx/screen.h"

namespace binora {

namespace {
// The file is taken in big chunks; the pictures are read once at start-up, so a few tens of
// kilobytes of buffer cost nothing and save thousands of small reads.
constexpr std::size_t StreamChunkBytes = 64 * 1024;
}  // namespace

// --- The read stream ----------------------------------------------------------------------------

bool PictureStream::OpenFile(std::string_view name) {
  buffer_.reset(new (std::nothrow) std::uint8_t[StreamChunkBytes]);
  if (!buffer_) {
    noBuffer_ = failed_ = true;
    return false;
  }
  cur_ = end_ = buffer_.get();
  file_ = std::fopen(std::string(name).c_str(), "rb");
  if (!file_) {
    failed_ = true;
    return false;
  }
  return true;
}

void PictureStream::OpenBytes(const std::uint8_t* data, std::size_t size) {
  cur_ = data;
  end_ = data + size;
}

void PictureStream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  buffer_.reset();
  cur_ = end_ = nullptr;
}

bool PictureStream::Refill() {
  if (!file_) {
    failed_ = true;
    return false;
  }
  const std::size_t got = std::fread(buffer_.get(), 1, StreamChunkBytes, file_);
  if (got == 0) {
    failed_ = true;
    return false;
  }
  cur_ = buffer_.get();
  end_ = cur_ + got;
  return true;
}

std::size_t PictureStream::Read(std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (cur_ == end_ && !Refill()) break;
    const std::size_t take = std::min(n - done, static_cast<std::size_t>(end_ - cur_));
    std::memcpy(dst + done, cur_, take);
    cur_ += take;
    done += take;
  }
  return done;
}

// --- Opening: header, colour tables, image descriptor -------------------------------------------

GifDecoder* GifDecoder::Allocate() { return new (std::nothrow) GifDecoder(); }

GifDecoder* GifDecoder::Open(std::string_view name) {
  GifDecoder* d = Allocate();
  if (!d) return nullptr;
  if (!d->stream_.OpenFile(name) && d->stream_.NoBuffer()) {
    delete d;
    return nullptr;
  }
  d->ReadHeader();
  return d;
}

GifDecoder* GifDecoder::OpenBytes(const std::uint8_t* data, std::size_t size) {
  GifDecoder* d = Allocate();
  if (!d) return nullptr;
  d->stream_.OpenBytes(data, size);
  d->ReadHeader();
  return d;
}

void GifDecoder::Close() {
  stream_.Close();
  delete this;
}

namespace {
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

void GifDecoder::ReadHeader() {
  // A short file leaves the rest of each part zero, as the decoder was created, and puts the
  // stream in error (Status 1 at the end).
  std::uint8_t start[6] = {};
  stream_.Read(start, sizeof start);
  std::copy(start, start + 3, signature_.begin());
  std::copy(start + 3, start + 6, version_.begin());
  // The version is not looked at: 87a and 89a pictures without extensions read alike.
  if (std::memcmp(start, "GIF", 3) != 0) SetStatus(2);

  std::uint8_t lsd[7] = {};
  stream_.Read(lsd, sizeof lsd);
  screenWidth_ = Word(lsd);
  screenHeight_ = Word(lsd + 2);
  screenFlags_ = lsd[4];
  background_ = lsd[5];
  aspect_ = lsd[6];
  if (screenFlags_ & 0x80) {
    colourCount_ = static_cast<std::uint16_t>(2u << (screenFlags_ & 7));
    stream_.Read(globalTable_.data(), 3u * colourCount_);
  } else {
    SetStatus(3);
  }

  // Reading goes on after a wrong separator: an extension block ahead of the image then reads
  // as a garbled descriptor, and what it draws is whatever its bytes make of it.
  std::uint8_t id[10] = {};
  stream_.Read(id, sizeof id);
  separator_ = id[0];
  if (separator_ != 0x2C) SetStatus(4);
  left_ = Word(id + 1);
  top_ = Word(id + 3);
  width_ = Word(id + 5);
  height_ = Word(id + 7);
  imageFlags_ = id[9];
  localTablePresent_ = (imageFlags_ & 0x80) != 0;
  if (localTablePresent_) {
    colourCount_ = static_cast<std::uint16_t>(2u << (imageFlags_ & 7));
    stream_.Read(localTable_.data(), 3u * colourCount_);
  }
  if (imageFlags_ & 0x40) {
    interlaced_ = true;
    pass_ = 0;
  }
  if (stream_.Failed()) SetStatus(1);
}

// --- Codes --------------------------------------------------------------------------------------

bool GifDecoder::StartCodes() {
  const int m = stream_.Byte();
  if (m < 0) {
    SetStatus(5);
    return false;
  }
  minCodeSize_ = static_cast<std::uint8_t>(m);
  if (m < 2 || m > 9) SetStatus(7);
  // Up to 11 the codes still fit the 12-bit table (a size of 10 or 11 gives literals above 255,
  // each drawn as its low byte). From 12 on even the clear code lies outside the table: there is
  // nothing to decode, and the screen is left as it is.
  if (m > 11) return false;
  codeSize_ = static_cast<std::uint16_t>(m + 1);
  clearCode_ = static_cast<std::uint16_t>(1u << m);
  endCode_ = static_cast<std::uint16_t>(clearCode_ + 1);
  largestLiteral_ = static_cast<std::uint16_t>(clearCode_ - 1);
  bitsLeft_ = 0;
  bitBuffer_ = 0;
  bytesLeft_ = 0;
  rowNumber_ = 0;
  return true;
}

bool GifDecoder::ReadDataBlock() {
  const int length = stream_.Byte();
  // The file ends inside the picture data: decoding stops there, keeping the rows already drawn.
  if (length < 0) {
    SetStatus(5);
    return false;
  }
  blockLength_ = static_cast<std::uint8_t>(length);
  // A block terminator where codes are still needed: the next code byte is the stale block[1],
  // and the byte after the terminator is taken as the next block's length.
  if (length == 0) SetStatus(5);
  if (stream_.Read(block_.data() + 1, static_cast<std::size_t>(length)) != static_cast<std::size_t>(length)) {
    SetStatus(5);
    return false;
  }
  blockIndex_ = 1;
  bytesLeft_ = static_cast<std::int16_t>(length);
  return true;
}

// Codes are packed lowest bit first across sub-block boundaries. Inside a sub-block, which is in
// memory whole, bytes are taken eight at a time; a new sub-block is read only when a code needs
// its bits, exactly as byte by byte. The reader holds its position in locals while Run decodes
// and puts it back in the decoder's fields when Run ends.
struct GifDecoder::CodeReader {
  GifDecoder& d;
  std::uint64_t bits;  // unread bits, lowest first; above `count` may sit the next bytes' bits
  int count;           // how many of them are taken
  int size;            // the code width
  const std::uint8_t* in;
  int bytesLeft;

  explicit CodeReader(GifDecoder& decoder)
      : d(decoder),
        bits(decoder.bitBuffer_),
        count(decoder.bitsLeft_),
        size(decoder.codeSize_),
        in(decoder.block_.data() + decoder.blockIndex_),
        bytesLeft(decoder.bytesLeft_) {}

  void Save() const {
    d.bitBuffer_ = bits;
    d.bitsLeft_ = static_cast<std::uint16_t>(count);
    d.codeSize_ = static_cast<std::uint16_t>(size);
    d.blockIndex_ = static_cast<std::uint16_t>(in - d.block_.data());
    d.bytesLeft_ = static_cast<std::int16_t>(bytesLeft);
  }

  // The next code, or -1 where the file ends.
  int ReadCode() {
    if (count < size) {
      if (bytesLeft >= 8) {
        // Bits past the bytes taken are those of the next byte, at their own place: taking that
        // byte later ORs the same bits in again.
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        bits |= word << count;
        const int take = (63 - count) >> 3;
        in += take;
        bytesLeft -= take;
        count += 8 * take;
      } else if (!FillByBytes()) {
        return -1;
      }
    }
    const int value = static_cast<int>(bits & ((1u << size) - 1));
    bits >>= size;
    count -= size;
    return value;
  }

  // Near the end of a sub-block: one byte at a time, reading the next sub-block when the code
  // needs it (a block terminator gives the stale block[1], as the decoder always did).
  bool FillByBytes() {
    bits &= (std::uint64_t(1) << count) - 1;
    while (count < size) {
      if (bytesLeft <= 0) {
        if (!d.ReadDataBlock()) return false;
        in = d.block_.data() + d.blockIndex_;
        bytesLeft = d.bytesLeft_;
      }
      bits |= std::uint64_t(*in++) << count;
      count += 8;
      --bytesLeft;
    }
    return true;
  }
};

// --- Strings ------------------------------------------------------------------------------------

// The step-by-step string stack: the string's pixels pushed last first by following the prefix
// chain down to a literal. A damaged stream can make a chain loop; no sound string is longer
// than the stack, so a chain that fills it is cut there (Status 8) and its top taken as the first
// pixel. Returns the first pixel and sends the string to the row.
std::uint8_t GifDecoder::PushString(std::uint16_t code) {
  int depth = 0;
  while (code > largestLiteral_ && depth < TableSize) {
    stack_[depth++] = suffix_[code];
    code = prefix_[code];
  }
  std::uint8_t first;
  if (code > largestLiteral_ || depth == TableSize) {
    SetStatus(8);
    first = stack_[depth - 1];
  } else {
    first = static_cast<std::uint8_t>(code);
    stack_[depth++] = first;
  }
  EmitStack(depth);
  return first;
}

// The first pixel of a code's string, with the same guard against a looping chain.
std::uint8_t GifDecoder::FirstPixelOf(std::uint16_t code) {
  std::uint8_t last = 0;
  for (int steps = 0; code > largestLiteral_; ++steps) {
    if (steps == TableSize) {
      SetStatus(8);
      return last;
    }
    last = suffix_[code];
    code = prefix_[code];
  }
  return static_cast<std::uint8_t>(code);
}

// Pixels in picture order into the row; each row that fills is drawn. A row wider than the
// 801-pixel buffer keeps its first 801 pixels, the rest are counted and dropped; a picture of
// width 0 has no rows and draws nothing.
void GifDecoder::EmitPixels(const std::uint8_t* pixels, int count) {
  if (width_ == 0) return;
  while (count > 0) {
    const int chunk = std::min(count, rowLeft_);
    if (x_ < RowBytes)
      std::memcpy(row_.data() + x_, pixels, static_cast<std::size_t>(std::min(chunk, RowBytes - x_)));
    x_ += chunk;
    rowLeft_ -= chunk;
    pixels += chunk;
    count -= chunk;
    if (rowLeft_ == 0) {
      PutRow();
      x_ = 0;
      rowLeft_ = width_;
    }
  }
}

// The stack pops its first pixel from the top.
void GifDecoder::EmitStack(int depth) {
  std::reverse(stack_.begin(), stack_.begin() + depth);
  EmitPixels(stack_.data(), depth);
}

// --- Rows ---------------------------------------------------------------------------------------

void GifDecoder::PutRow() {
  // Always from column 0 of the screen row, whatever the descriptor's position; a row wider than
  // 320 runs on into the next screen rows, and rows past the bottom wrap through the offset.
  const int count = std::min<int>(width_, RowBytes);
  const std::uint16_t base = ScreenOffset(0, static_cast<std::int16_t>(rowNumber_));
  const int first = std::min(count, static_cast<int>(ScreenBufferBytes) - base);
  std::memcpy(screen.bytes.data() + base, row_.data(), static_cast<std::size_t>(first));
  if (count > first)
    std::memcpy(screen.bytes.data(), row_.data() + first, static_cast<std::size_t>(count - first));

  ++rowNumber_;
  if (!interlaced_) return;
  // Interlaced rows come every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
  // A picture of 4 rows or fewer has passes without a row in them: those are skipped, or their
  // first row would be drawn below the picture and the rest shifted. Once the four passes are
  // done, surplus rows of a damaged file simply follow one another.
  static constexpr std::uint8_t ExtraStep[4] = {7, 7, 3, 1};
  static constexpr std::uint8_t FirstRow[4] = {0, 4, 2, 1};
  if (pass_ >= 4) return;
  rowNumber_ = static_cast<std::uint16_t>(rowNumber_ + ExtraStep[pass_]);
  while (pass_ < 4 && rowNumber_ >= height_) {
    ++pass_;
    if (pass_ < 4) rowNumber_ = FirstRow[pass_];
  }
}

// --- Decoding -----------------------------------------------------------------------------------

void GifDecoder::Decode() { Run(true); }
void GifDecoder::DecodeWithoutShortcuts() { Run(false); }

// Faults are recorded in Status and decoding goes on; only the end code, an end code right after
// a clear code, the end of the file or an undecodable code size stop it. A stream that does not
// begin with a clear code is decoded with the table as the decoder was created (all zero, no free
// entry and no code limit), which draws garbage but stays inside the tables.
//
// Everything the loop touches at every code is kept in locals: the row is written through a byte
// pointer, which the compiler must assume could reach any field of the decoder.
void GifDecoder::Run(bool shortcuts) {
  static_assert(std::endian::native == std::endian::little, "string words are stored first pixel first");
  if (!StartCodes()) return;
  CodeReader reader(*this);
  constexpr int HeadPixels = 6;
  constexpr std::uint64_t HeadMask = (std::uint64_t(1) << 48) - 1;
  // A literal's string is itself (the low byte of a code size above 8).
  for (int i = 0; i <= largestLiteral_; ++i)
    strings_[i] = (std::uint64_t(1) << 48) | static_cast<std::uint8_t>(i);

  const int width = width_;
  // Strings go straight into the row while they fit both the row and its buffer.
  const int fastEnd = std::min(width, RowBytes);
  int next = nextCode_, limit = codeLimit_;
  int previous = 0;
  std::uint64_t previousString = 0;  // strings_[previous], while the shortcuts are on
  bool fast = false;                 // shortcuts on a sound table
  int x = 0;                         // pixels of the current row so far; width - x are missing

  // The slow steps work on the decoder's fields.
  auto store = [&] {
    x_ = x;
    rowLeft_ = width - x;
  };
  auto load = [&] { x = x_; };
  // A string of the sound table: its head in one 8-byte store (the bytes past the string are
  // overwritten by the strings after it before the row is drawn), the rest by the prefix chain,
  // last pixel first. Written straight into its place in the row when it fits there, else
  // through the stack. Returns the string's word.
  auto emitKnown = [&](int code) -> std::uint64_t {
    const std::uint64_t string = strings_[code];
    const int n = static_cast<int>(string >> 48);
    const bool inRow = x + n <= fastEnd;
    std::uint8_t* const base = inRow ? row_.data() + x : stack_.data();
    std::memcpy(base, &string, 8);
    std::uint8_t* out = base + n;
    for (int k = n; k > HeadPixels; --k) {
      *--out = suffix_[code];
      code = prefix_[code];
    }
    if (inRow) [[likely]] {
      x += n;
      if (x == width) [[unlikely]] {
        PutRow();
        x = 0;
      }
    } else {
      store();
      EmitPixels(base, n);
      load();
    }
    return string;
  };
  auto pushString = [&](int code) {
    store();
    const std::uint8_t first = PushString(static_cast<std::uint16_t>(code));
    load();
    return first;
  };
  auto addEntry = [&](std::uint8_t pixel) {
    suffix_[next] = pixel;
    prefix_[next] = static_cast<std::uint16_t>(previous);
    if (fast) {
      // An entry pointing at itself or a later one could make a loop, and a string too long
      // for the stack cannot be written: either ends the shortcuts until the next clear code.
      const int n = static_cast<int>(previousString >> 48);
      const std::uint64_t head = previousString & HeadMask;
      if (previous >= next || n >= TableSize)
        fast = false;
      else
        strings_[next] =
            (n < HeadPixels ? head | (std::uint64_t(pixel) << (8 * n)) : head) | (std::uint64_t(n + 1) << 48);
    }
    ++next;
  };

  // The code width grows when the next entry needs another bit; a full table at 12 bits
  // adds nothing more until a clear code.
  auto growCodeWidth = [&] {
    if (reader.size < 12) {
      limit *= 2;
      ++reader.size;
    } else {
      SetStatus(9);
    }
  };

  const int clear = clearCode_, end = endCode_;
  int code = reader.ReadCode();
  while (code >= 0 && code != end) {
    if (fast) {
      // The common run of a sound table: literals, known entries and the entry about to be
      // made, until a clear code, the end code or a fault.
      for (;;) {
        std::uint8_t p;
        std::uint64_t string;
        if (code < clear) {
          p = static_cast<std::uint8_t>(code);
          string = (std::uint64_t(1) << 48) | p;
          if (x < fastEnd) [[likely]] {
            row_[x++] = p;
            if (x == width) [[unlikely]] {
              PutRow();
              x = 0;
            }
          } else {
            store();
            EmitPixels(&p, 1);
            load();
          }
        } else if (code > end && code < next) {
          string = emitKnown(code);
          p = static_cast<std::uint8_t>(string);
        } else if (code > end && code == next) {
          p = static_cast<std::uint8_t>(previousString);
          addEntry(p);
          previous = code;
          previousString = emitKnown(code);
          goto widen;
        } else {
          break;
        }
        if (next < TableSize) {
          addEntry(p);
          previous = code;
          previousString = string;
        }
      widen:
        if (next >= limit) [[unlikely]]
          growCodeWidth();
        code = reader.ReadCode();
        if (code < 0) goto done;
      }
      if (code == end) break;
    }
    if (code == clear) [[unlikely]] {
      reader.size = minCodeSize_ + 1;
      next = end + 1;
      limit = 1 << reader.size;
      do code = reader.ReadCode();
      while (code == clear);
      if (code < 0) break;
      if (code == end) {
        SetStatus(8);
        break;
      }
      if (code >= next) code = 0;
      previous = code;
      fast = shortcuts;
      if (fast) {
        previousString = emitKnown(code);
      } else {
        const auto pixel = static_cast<std::uint8_t>(code);
        store();
        EmitPixels(&pixel, 1);
        load();
      }
      code = reader.ReadCode();
      continue;
    }
    if (code < next) {
      std::uint64_t string = 0;
      const std::uint8_t p = fast ? static_cast<std::uint8_t>(string = emitKnown(code)) : pushString(code);
      if (next < TableSize) {
        addEntry(p);
        previous = code;
        previousString = string;
      }
    } else {
      // A sound stream sends only the entry about to be made: the previous string followed by
      // its own first pixel. A code further on points at an entry of an older table.
      if (code != next) [[unlikely]] {
        SetStatus(8);
        fast = false;
      }
      const std::uint8_t p = fast ? static_cast<std::uint8_t>(previousString)
                                  : FirstPixelOf(static_cast<std::uint16_t>(previous));
      if (next < TableSize) addEntry(p);
      if (fast)
        previousString = emitKnown(code);
      else
        pushString(code);
      previous = code;
    }
    if (next >= limit) [[unlikely]]
      growCodeWidth();
    code = reader.ReadCode();
  }

done:
  reader.Save();
  nextCode_ = static_cast<std::uint16_t>(next);
  codeLimit_ = static_cast<std::uint16_t>(limit);
  previous_ = static_cast<std::uint16_t>(previous);
  tableSound_ = fast;
  store();
}

}  // namespace binora
