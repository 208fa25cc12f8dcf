// The one GIF writer of the data tool, the tests and the benchmarks: one image, LZW codes with the
// code widths a decoder expects, and knobs for the odd streams a decoder must take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace binora::gifwriter {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row after row, top first
  std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

struct Options {
  int minCodeSize = 8;
  bool interlaced = false;
  bool gif89a = false;
  bool globalTable = true;
  // The 256 colours of the global table, red, green, blue each; empty: a made-up pattern.
  std::vector<std::uint8_t> colours{};
  bool localTable = false;  // 32 made-up colours
  // The logical screen; 0: the picture's own size.
  int screenWidth = 0, screenHeight = 0;
  std::uint16_t left = 0, top = 0;
  int leadingClears = 1;  // clear codes in a row at the start (at least 1)
  int clearEvery = 0;     // after this many codes, clear again (0: only when the table fills)
  int clearRun = 1;       // clear codes in a row at each of those points
  // A clear code goes out once the decoder's next free entry reaches this after a code: 4096
  // lets its table fill (the decoder records that), 4094 keeps it short of full.
  int clearAtEntry = 4096;
  bool clearWhenFull = true;  // false: go on with a full table and 12-bit codes, no clear code
  int blockSize = 255;        // bytes per data sub-block
  std::size_t pixelCount = std::numeric_limits<std::size_t>::max();  // fewer: last row incomplete
};

// What the stream contains, so a test can tell that its case is really there.
struct Stats {
  int nextEntryCodes = 0;  // codes equal to the entry the decoder is about to make
  int clearCodes = 0;
  bool tableFilled = false;  // all 4,096 entries were made
  int fullTableCodes = 0;    // codes sent while the decoder's table was full
};

// The whole file: header, colour tables, image descriptor, LZW data in sub-blocks, block
// terminator and trailer.
std::vector<std::uint8_t> Encode(const Picture& picture, const Options& options, Stats* stats = nullptr);
std::string EncodeToString(const Picture& picture, const Options& options, Stats* stats = nullptr);

// The file around an image data part given as raw bytes (min code size byte, sub-blocks, ...).
std::string WrapImageData(int width, int height, const std::string& imageData, bool interlaced = false);

// Codes of explicit widths packed lowest bit first into sub-blocks with a terminator.
std::string PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths, int blockSize = 255);

}  // namespace binora::gifwriter
