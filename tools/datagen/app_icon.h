// The desktop icon: one card picture, enlarged pixel for pixel, on a see-through square.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace datagen {

// The butterfly: the menu's corner picture, the card players see most.
inline constexpr int kIconFace = 45;

// The card sizes the icon comes in: each a whole enlargement of the 50 x 45 card.
inline constexpr int kIconSizes[] = {64, 128, 256};

// The icon of `size` pixels: the card enlarged by the largest whole factor that fits, centred,
// the margins fully transparent. RGBA rows, 4 bytes a pixel.
std::vector<std::uint8_t> IconPixels(const Indexed& card, const Palette& pal, int size);

// Writes <dir>/<size>x<size>/apps/binora.png for every size of kIconSizes, as in an icon theme.
void WriteIcons(const std::string& dir, const Indexed& card, const Palette& pal);

}  // namespace datagen
