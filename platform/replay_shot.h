// Shots of the replay: the visible screen as a PPM picture or as raw indices plus palette.
#pragma once

#include <cstdint>
#include <string>

#include "platform/replay_script.h"
#include "platform/vga_palette.h"

namespace platform::replay {

constexpr int ShotWidth = 320, ShotHeight = 200;
constexpr std::size_t ShotPixels = 64000;

// The file contents of a shot. pixels is the visible screen (64,000 indices), or null for the
// text screen, which shows nothing but black.
std::string EncodeShot(ShotFormat format, const std::uint8_t* pixels, const DacPalette& palette);

}  // namespace platform::replay
