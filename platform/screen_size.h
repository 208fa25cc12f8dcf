// The machine's screen: 320 x 200 pixels of one byte each, the 80 x 25 text screen, and the mouse
// driver's coordinates. Every library takes its sizes from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr std::size_t VisibleBytes = 64000;       // ScreenWidth x ScreenHeight palette indices
constexpr std::size_t ScreenBufferBytes = 65536;  // the frame buffer block, of which VisibleBytes show
constexpr std::size_t PaletteBytes = 768;         // 256 entries of red, green, blue
constexpr int TextColumns = 80, TextRows = 25;    // the text screen

// The mouse driver counts two units across for every pixel: 0..639 by 0..199.
constexpr std::uint16_t MouseMaxX = 639;
constexpr std::uint16_t MouseMaxY = 199;
constexpr std::uint16_t MouseCentreX = 320, MouseCentreY = 100;

}  // namespace platform
