// The display adapter's default 256-colour palette, as a switch to graphics mode leaves it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// 256 entries of red, green, blue, each 0..63; colour 0 is black.
using DacPalette = std::array<std::uint8_t, 768>;
const DacPalette& DefaultVgaPalette();

// A 6-bit palette component as an 8-bit colour value.
constexpr std::uint8_t ExpandComponent(std::uint8_t c) {
  c &= 63;
  return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

}  // namespace platform
