// Shots of the replay: the visible screen as a PPM picture, as raw indices plus palette, or as an
// indexed PNG.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_size.h"
#include "platform/script/script.h"
#include "platform/vga_palette.h"

namespace platform::replay {

// The file contents of a shot. pixels is the visible screen (VisibleBytes indices), or null for the
// text screen, which shows nothing but black. "" only when a PNG could not be encoded.
std::string EncodeShot(script::ShotFormat format, const std::uint8_t* pixels, const DacPalette& palette);

}  // namespace platform::replay
