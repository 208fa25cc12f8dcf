// The palette (DAC) entries.
#include "gfx/palette.h"

#include "platform/platform.h"

namespace binora::gfx {

// Both functions end in the platform's DAC write, one entry per call; blacking out makes 256 such
// calls.
void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::SetDacEntry(index, red, green, blue);
}

void BlackOutPalette() {
  for (int i = 0; i < 256; ++i) SetPaletteEntry(static_cast<std::uint8_t>(i), 0, 0, 0);
}

}  // namespace binora::gfx
