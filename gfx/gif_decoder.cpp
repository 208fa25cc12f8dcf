// The GIF picture decoder: header, colour tables, LZW codes and rows drawn into the Screen.
#include "gfx/gif_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "gfx/screen.h"
#include "platform/platform.h"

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
  start_ = cur_ = end_ = buffer_.get();
  file_ = std::fopen(std::string(name).c_str(), "rb");
  if (!file_) {
    failed_ = true;
    return false;
  }
  return true;
}

void PictureStream::OpenBytes(const std::uint8_t* data, std::size_t size) {
  start_ = cur_ = data;
  end_ = data + size;
}

void PictureStream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  buffer_.reset();
  start_ = cur_ = end_ = nullptr;
  taken_ = 0;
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
  taken_ = Offset();
  start_ = cur_ = buffer_.get();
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
// its bits, exactly as byte by byte. Each step of the decoding makes a reader, which holds the
// position in locals while the step runs, and puts it back in the decoder's fields at its end.
struct GifDecoder::CodeReader {
  GifDecoder& D;
  std::uint64_t Bits;  // unread bits, lowest first; above `count` may sit the next bytes' bits
  int Count;           // how many of them are taken
  int Size;            // the code width
  const std::uint8_t* In;
  int BytesLeft;

  explicit CodeReader(GifDecoder& decoder)
      : D(decoder),
        Bits(decoder.bitBuffer_),
        Count(decoder.bitsLeft_),
        Size(decoder.codeSize_),
        In(decoder.block_.data() + decoder.blockIndex_),
        BytesLeft(decoder.bytesLeft_) {}

  void Save() const {
    D.bitBuffer_ = Bits;
    D.bitsLeft_ = static_cast<std::uint16_t>(Count);
    D.codeSize_ = static_cast<std::uint16_t>(Size);
    D.blockIndex_ = static_cast<std::uint16_t>(In - D.block_.data());
    D.bytesLeft_ = static_cast<std::int16_t>(BytesLeft);
  }

  // The next code, or -1 where the file ends.
  int ReadCode() {
    if (Count < Size) {
      if (BytesLeft >= 8) {
        // Bits past the bytes taken are those of the next byte, at their own place: taking that
        // byte later ORs the same bits in again.
        std::uint64_t word;
        std::memcpy(&word, In, 8);
        Bits |= word << Count;
        const int take = (63 - Count) >> 3;
        In += take;
        BytesLeft -= take;
        Count += 8 * take;
      } else if (!FillByBytes()) {
        return -1;
      }
    }
    const int value = static_cast<int>(Bits & ((1u << Size) - 1));
    Bits >>= Size;
    Count -= Size;
    return value;
  }

  // Near the end of a sub-block: one byte at a time, reading the next sub-block when the code
  // needs it (a block terminator gives the stale block[1]).
  bool FillByBytes() {
    Bits &= (std::uint64_t(1) << Count) - 1;
    while (Count < Size) {
      if (BytesLeft <= 0) {
        if (!D.ReadDataBlock()) return false;
        In = D.block_.data() + D.blockIndex_;
        BytesLeft = D.bytesLeft_;
      }
      Bits |= std::uint64_t(*In++) << Count;
      Count += 8;
      --BytesLeft;
    }
    return true;
  }
};

// --- Strings, step by step ----------------------------------------------------------------------

// The string stack: the string's pixels pushed last first by following the prefix chain down to
// a literal. A damaged stream can make a chain loop; no sound string is longer than the stack,
// so a chain that fills it is cut there (Status 8) and its top taken as the first pixel. Returns
// the first pixel and sends the string to the row.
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
      PutRow(row_.data());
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

void GifDecoder::PutRow(const std::uint8_t* pixels) {
  // Always from column 0 of the screen row, whatever the descriptor's position; a row wider than
  // 320 runs on into the next screen rows, and rows past the bottom wrap through the offset.
  const int count = std::min<int>(width_, RowBytes);
  const std::uint16_t base = ScreenOffset(0, static_cast<std::int16_t>(rowNumber_));
  const int first = std::min(count, static_cast<int>(ScreenBufferBytes) - base);
  std::memcpy(screen.Bytes.data() + base, pixels, static_cast<std::size_t>(first));
  platform::FrameWritten(base, static_cast<std::size_t>(first));
  if (count > first) {
    std::memcpy(screen.Bytes.data(), pixels + first, static_cast<std::size_t>(count - first));
    platform::FrameWritten(0, static_cast<std::size_t>(count - first));
  }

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

// Every row the buffered pixels have finished goes to the screen.
void GifDecoder::PutBufferedRows() {
  while (pos_ - rowStart_ >= width_) {
    PutRow(buffer_->Pixels + rowStart_);
    rowStart_ += width_;
  }
}

// --- Decoding -----------------------------------------------------------------------------------

void GifDecoder::Decode() { Run(true); }
void GifDecoder::DecodeWithoutShortcuts() { Run(false); }

// Faults are recorded in Status and decoding goes on; only the end code, an end code right after
// a clear code, the end of the file or an undecodable code size stop it. A stream that does not
// begin with a clear code is decoded step by step with the table as the decoder was created (all
// zero, no free entry and no code limit), which draws garbage but stays inside the tables.
//
// Each clear code starts a fresh table, decoded into the pixel buffer when it can be (`buffered`,
// a picture with rows, a buffer to be had); a fault or a buffer that runs full goes on step by
// step until the next clear code. Both ways draw the same pixels.
void GifDecoder::Run(bool buffered) {
  if (!StartCodes()) return;
  if (buffered && width_ > 0) buffer_.reset(new (std::nothrow) Buffer);
  rowLeft_ = width_;
  int code = ReadOneCode();
  while (code >= 0 && code != endCode_) {
    if (code == clearCode_)
      code = StartTable();
    else if (buffered_)
      code = DecodeIntoBuffer(code);
    else
      code = DecodeStepByStep(code);
  }
  if (buffered_) LeaveBuffer();
}

int GifDecoder::ReadOneCode() {
  CodeReader reader(*this);
  const int code = reader.ReadCode();
  reader.Save();
  return code;
}

// The code width grows when the next entry needs another bit; a full table at 12 bits adds
// nothing more until a clear code.
void GifDecoder::GrowCodeWidth(int& codeSize) {
  if (codeSize < 12) {
    codeLimit_ = static_cast<std::uint16_t>(codeLimit_ * 2);
    ++codeSize;
  } else {
    SetStatus(9);
  }
}

// A clear code: an empty table and the narrowest codes. Clear codes in a row count as one; the
// first code after them is a literal (a code past the literals is taken as 0) that makes no
// entry. Returns the code after it, or -1 where decoding ends.
int GifDecoder::StartTable() {
  CodeReader reader(*this);
  reader.Size = minCodeSize_ + 1;
  nextCode_ = endCode_ + 1;
  codeLimit_ = static_cast<std::uint16_t>(1u << reader.Size);
  int code;
  do code = reader.ReadCode();
  while (code == clearCode_);
  if (code == endCode_) SetStatus(8);
  if (code < 0 || code == endCode_) {
    reader.Save();
    return -1;
  }
  if (code >= nextCode_) code = 0;
  previous_ = static_cast<std::uint16_t>(code);
  const auto pixel = static_cast<std::uint8_t>(code);
  if (buffered_) LeaveBuffer();
  if (EnterBuffer()) {
    previousAt_ = pos_;
    buffer_->Pixels[pos_++] = pixel;
    PutBufferedRows();
  } else {
    EmitPixels(&pixel, 1);
  }
  code = reader.ReadCode();
  reader.Save();
  return code;
}

// The buffer starts over with the pixels of the row being assembled (those past the row's first
// 801 are never drawn, and no new entry points at them). False without a buffer.
bool GifDecoder::EnterBuffer() {
  if (!buffer_) return false;
  std::memcpy(buffer_->Pixels, row_.data(), static_cast<std::size_t>(std::min(x_, RowBytes)));
  rowStart_ = 0;
  pos_ = x_;  // below the width, so that one more string of up to 16 pixels always fits
  buffered_ = true;
  return true;
}

// Back to the row buffer, with the pixels of the row being assembled.
void GifDecoder::LeaveBuffer() {
  x_ = pos_ - rowStart_;
  rowLeft_ = width_ - x_;
  std::memcpy(row_.data(), buffer_->Pixels + rowStart_, static_cast<std::size_t>(std::min(x_, RowBytes)));
  buffered_ = false;
}

namespace {
// A string of the buffer to its new place after it, 16 bytes at a time through a register: up
// to 15 bytes past its end are overwritten too, by bytes that the next strings overwrite in turn.
// The string ends before `to`, so a string longer than 16 lies more than 16 bytes behind, and
// each chunk reads only bytes that no chunk before it has written (but for those of the tail).
inline void CopyString(std::uint8_t* to, const std::uint8_t* from, int length) {
  std::uint8_t chunk[16];
  int k = 0;
  do {
    std::memcpy(chunk, from + k, 16);
    std::memcpy(to + k, chunk, 16);
    k += 16;
  } while (k < length);
}
}  // namespace

// The common run of a sound table: literals, entries of the table and the entry about to be
// made, each string copied from where it was written before, until a clear code, the end code,
// a code past the next free entry or a buffer without room for the string. Returns that code:
// the first two for Run, the others after leaving the buffer, for the step-by-step decoding.
//
// The previous string always ends where the next one begins, so its length is the distance.
// Each entry is also made as the step-by-step decoding makes it (prefix and suffix), for the
// codes after a fault, and for a fault's code that points at an entry of an older table.
// Everything the loop touches at every code is kept in locals: the pixels are written through a
// byte pointer, which the compiler must assume could reach any field of the decoder.
int GifDecoder::DecodeIntoBuffer(int code) {
  CodeReader reader(*this);
  Buffer* const buffer = buffer_.get();
  std::uint8_t* const pixels = buffer->Pixels;
  const int clear = clearCode_;
  int next = nextCode_, limit = codeLimit_, previous = previous_;
  int pos = pos_, rowEnd = rowStart_ + width_, previousAt = previousAt_;
  for (;;) {
    int length;
    if (code < clear) {
      length = 1;
      if (pos + 16 > BufferBytes) [[unlikely]]
        break;
      pixels[pos] = static_cast<std::uint8_t>(code);
    } else if (code > clear + 1 && code < next) {
      length = buffer->Length[code];
      if (pos + length + 16 > BufferBytes) [[unlikely]]
        break;
      CopyString(pixels + pos, pixels + buffer->Start[code], length);
    } else if (code > clear + 1 && code == next) {
      // Only the entry about to be made: the previous string and its own first pixel.
      length = pos - previousAt + 1;
      if (pos + length + 16 > BufferBytes) [[unlikely]]
        break;
      CopyString(pixels + pos, pixels + previousAt, length - 1);
      pixels[pos + length - 1] = pixels[previousAt];
    } else {
      break;
    }
    // The new entry: the previous string followed by this string's first pixel.
    if (next < TableSize) {
      prefix_[next] = static_cast<std::uint16_t>(previous);
      suffix_[next] = pixels[pos];
      buffer->Start[next] = static_cast<std::uint32_t>(previousAt);
      buffer->Length[next] = static_cast<std::uint16_t>(pos - previousAt + 1);
      ++next;
      previous = code;
      previousAt = pos;
    }
    pos += length;
    if (pos >= rowEnd) [[unlikely]] {
      pos_ = pos;
      PutBufferedRows();
      rowEnd = rowStart_ + width_;
    }
    if (next >= limit) [[unlikely]] {
      codeLimit_ = static_cast<std::uint16_t>(limit);
      GrowCodeWidth(reader.Size);
      limit = codeLimit_;
    }
    code = reader.ReadCode();
    if (code < 0) break;
  }
  reader.Save();
  nextCode_ = static_cast<std::uint16_t>(next);
  codeLimit_ = static_cast<std::uint16_t>(limit);
  previous_ = static_cast<std::uint16_t>(previous);
  pos_ = pos;
  previousAt_ = previousAt;
  if (code >= 0 && code != clear && code != clear + 1) LeaveBuffer();
  return code;
}

// The codes as the algorithm takes them, each string through the stack, until a clear code, the
// end code or the end of the file. Returns that code, or -1.
int GifDecoder::DecodeStepByStep(int code) {
  CodeReader reader(*this);
  while (code >= 0 && code != clearCode_ && code != endCode_) {
    if (code < nextCode_) {
      const std::uint8_t first = PushString(static_cast<std::uint16_t>(code));
      if (nextCode_ < TableSize) {
        suffix_[nextCode_] = first;
        prefix_[nextCode_] = previous_;
        ++nextCode_;
        previous_ = static_cast<std::uint16_t>(code);
      }
    } else {
      // A sound stream sends only the entry about to be made: the previous string followed by
      // its own first pixel. A code further on points at an entry of an older table.
      if (code != nextCode_) SetStatus(8);
      const std::uint8_t first = FirstPixelOf(previous_);
      if (nextCode_ < TableSize) {
        suffix_[nextCode_] = first;
        prefix_[nextCode_] = previous_;
        ++nextCode_;
      }
      PushString(static_cast<std::uint16_t>(code));
      previous_ = static_cast<std::uint16_t>(code);
    }
    if (nextCode_ >= codeLimit_) GrowCodeWidth(reader.Size);
    code = reader.ReadCode();
  }
  reader.Save();
  return code;
}

}  // namespace binora
