// The 320 x 200 picture as an indexed PNG file: the replay's `shot FILE.png` and the desktop's
// screenshots are written by this one encoder, so that both give the same file for one screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vga_palette.h"

namespace platform {

// The bytes of a PNG of the visible screen: 320 x 200, 8-bit palette indices as they are, and a
// palette of 256 entries, each 6-bit component c widened to 8 bits as (c << 2) | (c >> 4).
// pixels is the visible screen (VisibleBytes indices), or null for the text screen, which is
// every index 0 under a palette of black. "" when the encoder has no memory for it.
std::string EncodePngShot(const std::uint8_t* pixels, const DacPalette& palette);

}  // namespace platform
