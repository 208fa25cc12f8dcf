// Small data files with known pixels for the shell's end-to-end runs, and what each pixel must be.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/replay_harness.h"

namespace binora::testing {

// A GIF of one image, every pixel a literal code with a clear code every 200 pixels.
std::string EncodeGif(int width, int height, const std::function<std::uint8_t(int, int)>& pixel);

// Pixel (i, j) of CardFace 1..50 as the fixture pictures hold it. Faces 1..24 and 49..50 use
// colours 1..100, faces 25..48 colours 101..200, so faces of the two pictures never look alike.
std::uint8_t FaceColour(int face, int i, int j);
std::uint8_t BorderTileColour(int i, int j);  // 210..219
std::uint8_t SpriteColour(int i, int j);      // 241..244, used by nothing else
std::uint8_t IntroColour(int x, int y);
std::array<std::uint8_t, 3> GamePaletteEntry(int index);   // "qx.pal"
std::array<std::uint8_t, 3> IntroPaletteEntry(int index);  // "intro.pal"

// Colour 1 of every glyph but the space is ink on all 64 pixels, so text shows as solid cells.
std::string SolidFont();

// Writes gr.fnt, qx, qx2, qx3n, intro, intro.pal and qx.pal into the directory.
void WriteFixtureData(const ScratchDir& dir);

}  // namespace binora::testing
