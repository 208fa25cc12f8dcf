// The GIF picture decoder: header, colour tables, LZW codes and rows drawn into the Screen.
#include "gfx/gif_decoder.h"

#include <algorithm>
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
    dataEnded_ = true;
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
    dataEnded_ = true;
    SetStatus(5);
    return false;
  }
  blockLength_ = static_cast<std::uint8_t>(length);
  // A block terminator where codes are still needed: the next code byte is the stale block[1],
  // and the byte after the terminator is taken as the next block's length.
  if (length == 0) SetStatus(5);
  if (stream_.Read(block_.data() + 1, static_cast<std::size_t>(length)) != static_cast<std::size_t>(length)) {
    dataEnded_ = true;
    SetStatus(5);
    return false;
  }
  blockIndex_ = 1;
  bytesLeft_ = static_cast<std::int16_t>(length);
  return true;
}

inline int GifDecoder::NextDataByte() {
  if (bytesLeft_ <= 0 && !ReadDataBlock()) return -1;
  const std::uint8_t b = block_[blockIndex_];
  ++blockIndex_;
  --bytesLeft_;
  return b;
}

// Codes are packed lowest bit first across sub-block boundaries; bytes are fetched only when
// the code needs them. Returns -1 where the file ends.
inline int GifDecoder::ReadCode() {
  while (bitsLeft_ < codeSize_) {
    const int b = NextDataByte();
    if (b < 0) return -1;
    bitBuffer_ |= static_cast<std::uint32_t>(b) << bitsLeft_;
    bitsLeft_ = static_cast<std::uint16_t>(bitsLeft_ + 8);
  }
  const int value = static_cast<int>(bitBuffer_ & ((1u << codeSize_) - 1));
  bitBuffer_ >>= codeSize_;
  bitsLeft_ = static_cast<std::uint16_t>(bitsLeft_ - codeSize_);
  return value;
}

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

// A string of a sound table, whose length is known: written last pixel first straight into its
// place in the row when it fits there, else through the stack. Returns its first pixel.
std::uint8_t GifDecoder::EmitKnownString(std::uint16_t code, int length) {
  const int room = std::min(rowLeft_, RowBytes - x_);
  const bool inRow = length <= room;
  std::uint8_t* start = inRow ? row_.data() + x_ : stack_.data();
  std::uint8_t* out = start + length;
  for (int k = length; k > 1; --k) {
    *--out = suffix_[code];
    code = prefix_[code];
  }
  *--out = static_cast<std::uint8_t>(code);
  const std::uint8_t first = *start;
  if (inRow) {
    x_ += length;
    rowLeft_ -= length;
    if (rowLeft_ == 0) {
      PutRow();
      x_ = 0;
      rowLeft_ = width_;
    }
  } else {
    EmitPixels(start, length);
  }
  return first;
}

// Pixels in picture order into the row; each row that fills is drawn. A row wider than the
// 801-pixel buffer keeps its first 801 pixels, the rest are counted and dropped; a picture of
// width 0 has no rows and draws nothing.
void GifDecoder::EmitPixels(const std::uint8_t* pixels, int count) {
  if (width_ == 0) return;
  while (count > 0) {
    const int chunk = std::min(count, rowLeft_);
    if (x_ < RowBytes) std::memcpy(row_.data() + x_, pixels, static_cast<std::size_t>(std::min(chunk, RowBytes - x_)));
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

void GifDecoder::AddEntry(std::uint8_t pixel) {
  suffix_[nextCode_] = pixel;
  prefix_[nextCode_] = previous_;
  if (tableSound_) {
    const int length = LengthOf(previous_) + 1;
    // An entry pointing at itself or a later one could make a loop; so could a string too long
    // for the stack. Either ends the shortcuts until the next clear code.
    if (previous_ >= nextCode_ || length > TableSize)
      tableSound_ = false;
    else
      length_[nextCode_] = static_cast<std::uint16_t>(length);
  }
  ++nextCode_;
}

// --- Rows ---------------------------------------------------------------------------------------

void GifDecoder::PutRow() {
  // Always from column 0 of the screen row, whatever the descriptor's position; a row wider than
  // 320 runs on into the next screen rows, and rows past the bottom wrap through the offset.
  const int count = std::min<int>(width_, RowBytes);
  const std::uint16_t base = ScreenOffset(0, static_cast<std::int16_t>(rowNumber_));
  const int first = std::min(count, static_cast<int>(ScreenBufferBytes) - base);
  std::memcpy(screen.bytes.data() + base, row_.data(), static_cast<std::size_t>(first));
  if (count > first) std::memcpy(screen.bytes.data(), row_.data() + first, static_cast<std::size_t>(count - first));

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
void GifDecoder::Run(bool shortcuts) {
  if (!StartCodes()) return;
  previous_ = 0;
  previousFirst_ = 0;
  x_ = 0;
  rowLeft_ = width_;
  tableSound_ = false;

  int code = ReadCode();
  if (code < 0) return;
  for (;;) {
    if (code == endCode_) return;
    if (code == clearCode_) {
      codeSize_ = static_cast<std::uint16_t>(minCodeSize_ + 1);
      nextCode_ = static_cast<std::uint16_t>(endCode_ + 1);
      codeLimit_ = static_cast<std::uint16_t>(1u << codeSize_);
      do {
        code = ReadCode();
        if (code < 0) return;
      } while (code == clearCode_);
      if (code == endCode_) {
        SetStatus(8);
        return;
      }
      if (code >= nextCode_) code = 0;
      previous_ = static_cast<std::uint16_t>(code);
      previousFirst_ = static_cast<std::uint8_t>(code);
      tableSound_ = true;
      EmitPixels(&previousFirst_, 1);
    } else {
      const auto c = static_cast<std::uint16_t>(code);
      if (c < nextCode_) {
        const std::uint8_t p = (shortcuts && tableSound_) ? EmitKnownString(c, LengthOf(c)) : PushString(c);
        if (nextCode_ < TableSize) {
          AddEntry(p);
          previous_ = c;
          previousFirst_ = p;
        }
      } else {
        // A sound stream sends only the entry about to be made: the previous string followed by
        // its own first pixel. A code further on points at an entry of an older table.
        if (c != nextCode_) {
          SetStatus(8);
          tableSound_ = false;
        }
        const std::uint8_t p = (shortcuts && tableSound_) ? previousFirst_ : FirstPixelOf(previous_);
        if (nextCode_ < TableSize) AddEntry(p);
        const std::uint8_t first =
            (shortcuts && tableSound_) ? EmitKnownString(c, LengthOf(c)) : PushString(c);
        previous_ = c;
        previousFirst_ = first;
      }
      // The code width grows when the next entry needs another bit; a full table at 12 bits
      // adds nothing more until a clear code.
      if (nextCode_ >= codeLimit_) {
        if (codeSize_ < 12) {
          codeLimit_ = static_cast<std::uint16_t>(codeLimit_ * 2);
          ++codeSize_;
        } else {
          SetStatus(9);
        }
      }
    }
    code = ReadCode();
    if (code < 0) return;
  }
}

}  // namespace binora
