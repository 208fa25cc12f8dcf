// The palette: 256 entries of 6-bit red, green, blue, held by the display adapter.
#pragma once

#include <cstdint>

namespace binora::gfx {

void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void BlackOutPalette();

}  // namespace binora::gfx
