// A plain picture decoder for the tests: the loader's algorithm written out step by step, one
// bit, one code and one pixel at a time, sharing nothing with the game's decoder. What the game's
// decoder does on any input, sound or damaged, this one must do too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace binora::testing {

struct ReferenceDecoding {
  std::uint16_t openStatus = 0;  // Status after the header, colour tables and image descriptor
  std::uint16_t status = 0;      // Status when decoding ends
  // Where decoding ended: the screen row the next finished row goes to, the pixels of the row
  // being assembled, the interlace pass, and how many bytes of the file were read.
  std::uint16_t row = 0;
  int column = 0;
  std::uint8_t pass = 0;
  std::size_t bytesRead = 0;
  bool operator==(const ReferenceDecoding&) const = default;
};

// Decodes the file's bytes onto the 65,536-byte screen, as the game's Open, Decode and Close do.
ReferenceDecoding ReferenceDecode(std::string_view file, std::array<std::uint8_t, 65536>& screen);

}  // namespace binora::testing
