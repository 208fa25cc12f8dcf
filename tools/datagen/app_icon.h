// The desktop icon: one card picture on a see-through square, enlarged pixel for pixel, or
// shrunk for the sizes smaller than the card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace datagen {

// The butterfly: the menu's corner picture, the card players see most.
inline constexpr int kIconFace = 45;

// The sizes the icon comes in, the sizes desktops ask an icon theme for: from 64 up each a whole
// enlargement of the 50 x 45 card, below it the card shrunk.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon of `size` pixels, centred, the margins fully transparent: the card enlarged by the
// largest whole factor that fits or, for a size smaller than the card, shrunk to the size's width
// with every icon pixel the average of the card pixels it covers. RGBA rows, 4 bytes a pixel.
std::vector<std::uint8_t> IconPixels(const Indexed& card, const Palette& pal, int size);

// Writes <dir>/<size>x<size>/apps/binora.png for every size of kIconSizes, as in an icon theme.
void WriteIcons(const std::string& dir, const Indexed& card, const Palette& pal);

}  // namespace datagen
