// The GIF picture decoder: one image, drawn into the Screen from (0, 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace binora {

// The picture file as a sequential read stream: big chunks through stdio, or bytes in memory.
class PictureStream {
 public:
  PictureStream() = default;
  PictureStream(const PictureStream&) = delete;
  PictureStream& operator=(const PictureStream&) = delete;
  ~PictureStream() { Close(); }

  // False when the file cannot be opened or its buffer cannot be had.
  bool OpenFile(std::string_view name);
  void OpenBytes(const std::uint8_t* data, std::size_t size);
  void Close();
  // The next byte, or -1 at the end of the file (which also puts the stream in error).
  int Byte() {
    if (cur_ == end_ && !Refill()) return -1;
    return *cur_++;
  }
  // Reads up to n bytes; a short read puts the stream in error. Returns the count read.
  std::size_t Read(std::uint8_t* dst, std::size_t n);
  // True once the file failed to open, a read came up short or the file could not be read.
  bool Failed() const { return failed_; }
  bool NoBuffer() const { return noBuffer_; }
  // How many bytes of the file have been taken so far.
  std::size_t Offset() const { return taken_ + static_cast<std::size_t>(cur_ - start_); }

 private:
  bool Refill();

  std::FILE* file_ = nullptr;
  const std::uint8_t* start_ = nullptr;  // where cur_ began after the last refill
  std::size_t taken_ = 0;                // bytes taken before that
  std::unique_ptr<std::uint8_t[]> buffer_;
  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  bool failed_ = false;
  bool noBuffer_ = false;
};

class GifDecoder {
 public:
  // Allocates a decoder, opens the file and reads header, colour tables and image descriptor.
  // Returns nullptr only when there is no memory for the decoder or its stream buffer; a file
  // that cannot be opened gives a decoder with Status 1 whose Decode draws nothing.
  static GifDecoder* Open(std::string_view name);
  // The same on bytes in memory, which must outlive the decoder.
  static GifDecoder* OpenBytes(const std::uint8_t* data, std::size_t size);
  // Reads the LZW data and draws the picture on the Screen; returns at the end code, or where
  // the data runs out.
  void Decode();
  // Decode taking every code through the step-by-step string stack; draws exactly what Decode
  // draws, only slower. Kept to check the fast path against.
  void DecodeWithoutShortcuts();

  // Where decoding stopped: the screen row the next finished row goes to, the pixels of the row
  // being assembled, the interlace pass, and how many bytes of the file were read.
  struct Position {
    std::uint16_t Row = 0;
    int Column = 0;
    std::uint8_t Pass = 0;
    std::size_t BytesRead = 0;
    bool operator==(const Position&) const = default;
  };
  Position Where() const { return {rowNumber_, x_, pass_, stream_.Offset()}; }
  // Closes the stream and releases the decoder.
  virtual void Close();

  std::uint16_t Status() const { return status_; }
  std::uint16_t Width() const { return width_; }
  std::uint16_t Height() const { return height_; }
  bool Interlaced() const { return interlaced_; }

 protected:
  GifDecoder() = default;
  virtual ~GifDecoder() = default;

 private:
  static constexpr int TableSize = 4096;  // 12-bit codes
  static constexpr int RowBytes = 801;

  // Pixels since the last clear code, in file order, while they fit: 64 KB and room for one more
  // 16-byte copy.
  static constexpr int BufferBytes = 65536 + 32;

  struct CodeReader;  // ReadCode, with the bit position kept in registers while decoding

  static GifDecoder* Allocate();
  void ReadHeader();
  void Run(bool buffered);

  void SetStatus(std::uint16_t n) { status_ = n; }
  bool StartCodes();
  bool ReadDataBlock();
  int ReadOneCode();
  int StartTable();
  int DecodeIntoBuffer(int code);
  int DecodeStepByStep(int code);
  void GrowCodeWidth(int& codeSize);
  bool EnterBuffer();
  void LeaveBuffer();
  void PutBufferedRows();
  std::uint8_t PushString(std::uint16_t code);
  std::uint8_t FirstPixelOf(std::uint16_t code);
  void EmitPixels(const std::uint8_t* pixels, int count);
  void EmitStack(int depth);
  void PutRow(const std::uint8_t* pixels);

  PictureStream stream_;
  std::array<std::uint8_t, 3> signature_{};
  std::array<std::uint8_t, 3> version_{};
  std::uint16_t screenWidth_ = 0, screenHeight_ = 0;
  std::uint8_t screenFlags_ = 0, background_ = 0, aspect_ = 0;
  std::array<std::uint8_t, 768> globalTable_{};
  std::array<std::uint8_t, 768> localTable_{};
  std::uint8_t separator_ = 0;
  std::uint16_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::uint8_t imageFlags_ = 0;
  bool localTablePresent_ = false;
  bool interlaced_ = false;
  std::uint8_t minCodeSize_ = 0;
  std::uint8_t blockLength_ = 0;
  std::array<std::uint8_t, 256> block_{};  // 1-based: bytes 1 to 255
  std::uint16_t colourCount_ = 0;
  std::uint64_t bitBuffer_ = 0;  // unread bits of the current sub-block, lowest first
  std::uint16_t bitsLeft_ = 0;
  std::int16_t bytesLeft_ = 0;
  std::uint16_t codeSize_ = 0;
  std::uint16_t clearCode_ = 0, endCode_ = 0, nextCode_ = 0, codeLimit_ = 0, largestLiteral_ = 0;
  std::uint16_t blockIndex_ = 0;
  std::array<std::uint8_t, TableSize + 8> stack_{};  // + 8: strings are written 8 bytes at a time
  std::array<std::uint16_t, TableSize> prefix_{};
  std::array<std::uint8_t, TableSize> suffix_{};
  std::array<std::uint8_t, RowBytes + 8> row_{};
  std::uint16_t rowNumber_ = 0;
  std::uint16_t status_ = 0;
  std::uint8_t pass_ = 0;

  // Decoding state between the steps of Run.
  std::uint16_t previous_ = 0;
  int x_ = 0;        // pixels of the current row decoded so far
  int rowLeft_ = 0;  // pixels still missing from the current row

  // The buffered decoding. From a clear code on, while the table is sound (every entry made from
  // the codes as a sound stream sends them) and the pixels fit, each pixel goes into the buffer
  // after the ones before it, from the start of the row that was being assembled at the clear
  // code. An entry's string is then a run of pixels already written: it is copied from there in
  // one go, instead of following its prefix chain. The buffer is allocated by Decode and is not
  // cleared: the only bytes read from it before they are written are those past a string's end
  // that its 16-byte copy takes along, and those are overwritten before anything uses them.
  struct Buffer {
    std::uint8_t Pixels[BufferBytes];
    std::uint32_t Start[TableSize];   // for each entry, where its string was written
    std::uint16_t Length[TableSize];  // and its length
  };
  std::unique_ptr<Buffer> buffer_;
  bool buffered_ = false;  // decoding into the buffer now
  int pos_ = 0;            // where the next pixel goes
  int rowStart_ = 0;       // where the row being assembled begins
  int previousAt_ = 0;     // where the previous code's string was written
};

}  // namespace binora
