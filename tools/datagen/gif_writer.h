// The game's pictures as GIF87a files: one image, a global colour table and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace datagen {

// The whole file: header, global colour table (the palette, scaled to 8 bits), image descriptor,
// LZW data with a clear code first and again just before the table fills, end code, trailer.
std::vector<std::uint8_t> EncodeGif(const Indexed& img, const Palette& pal);

// Decodes a file by the game's own loading rules (the image descriptor straight after the colour
// table, no extension block, decoding up to the end code) and fails the tool if the result is not
// exactly `expected`.
void CheckGif(const std::vector<std::uint8_t>& file, const Indexed& expected, const std::string& name);

}  // namespace datagen
