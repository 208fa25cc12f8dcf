// A small GIF encoder of the test suite's own, with knobs for the odd streams the decoder must take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace binora::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row after row, top first
  std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

struct GifOptions {
  int minCodeSize = 8;
  bool interlaced = false;
  bool gif89a = false;
  bool globalTable = true;
  bool localTable = false;
  std::uint16_t left = 0, top = 0;
  int leadingClears = 1;      // clear codes in a row at the start (at least 1)
  int clearEvery = 0;         // after this many codes, clear again (0: only when the table fills)
  int clearRun = 1;           // clear codes in a row at each of those points
  bool clearWhenFull = true;  // false: go on with a full table and 12-bit codes, no clear code
  int blockSize = 255;        // bytes per data sub-block
  std::size_t pixelCount = std::numeric_limits<std::size_t>::max();  // fewer: last row incomplete
};

// What the encoder's stream contains, so a test can tell that its case is really there.
struct GifStats {
  int nextEntryCodes = 0;  // codes equal to the entry the decoder is about to make
  int clearCodes = 0;
  bool tableFilled = false;  // all 4,096 entries were made
  int fullTableCodes = 0;    // codes sent while the decoder's table was full
};

std::string EncodeGif(const Picture& picture, const GifOptions& options, GifStats* stats = nullptr);

// The GIF around an image data part given as raw bytes (min code size byte, sub-blocks, ...).
std::string WrapImageData(int width, int height, const std::string& imageData, bool interlaced = false);

// Codes of explicit widths packed lowest bit first into sub-blocks with a terminator.
std::string PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths, int blockSize = 255);

}  // namespace binora::testing
