// Reads a PNG back with libpng's row reader, as the file says it is: its header's fields, its
// palette and its rows of samples, untouched by any conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace binora::testing {

struct PngFile {
  std::string error;  // libpng's complaint, "" when the file was read whole
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = -1, interlace = -1;
  std::vector<std::uint8_t> palette;  // the PLTE chunk: red, green, blue of each entry
  bool transparency = false;          // a tRNS chunk
  std::vector<std::uint8_t> samples;  // the rows one after another, as bytes (8-bit samples)
};

PngFile ReadPng(const std::string& bytes);

}  // namespace binora::testing
