// The Screen: the 320 x 200 frame buffer of palette indices, and the drawing primitives on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/screen_size.h"

namespace binora {

// The machine's screen sizes (platform/screen_size.h).
using platform::ScreenBufferBytes;
using platform::ScreenHeight;
using platform::ScreenWidth;
using platform::VisibleBytes;

struct ScreenState {
  // Byte (x + 320 * y) mod 65,536 is pixel (x, y); the first 64,000 bytes are shown.
  std::array<std::uint8_t, ScreenBufferBytes> Bytes{};
  // Whether the backend has been given the buffer to present; done at the first graphics mode.
  bool Attached = false;
};
extern ScreenState screen;

// The offset formula: unsigned 16-bit arithmetic, so x = 320 is column 0 of the next row.
constexpr std::uint16_t ScreenOffset(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(x) + 320u * static_cast<std::uint16_t>(y));
}

// An ImageBlock is a byte array: width - 1, height - 1, then the pixels row by row.
// The primitives never allocate; callers own the buffers.
using ImageBlock = std::uint8_t*;
using ConstImageBlock = const std::uint8_t*;
constexpr std::size_t ImageBlockBytes(int width, int height) { return 2 + std::size_t(width) * height; }

// Graphics mode: every visible pixel colour 0 and the adapter's default palette.
void EnterGraphicsMode();
// Text mode: the empty 80 x 25 text screen. The Screen's contents are lost to the display.
void EnterTextMode();

void ClearScreen(std::uint8_t colour);
void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour);
std::uint8_t GetPixel(std::int16_t x, std::int16_t y);
// Both end points included; the pixels depend on the direction of drawing.
void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
// Columns x1 to x2 - 1 of row y; x2 = x1 draws nothing.
void DrawHLine(std::int16_t x1, std::int16_t x2, std::int16_t y, std::uint8_t colour);
// Columns x1 to x2 - 1, rows y1 to y2.
void FillBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
// The outline of columns x1 to x2 and rows y1 to y2, corners included.
void FrameBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
// Copies columns x1..x2, rows y1..y2 (both included, no clipping) into block.
void GrabBlock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, ImageBlock block);
// Opaque put, clipped to the visible screen; a header byte of 0 draws nothing.
void PutBlock(std::int16_t x, std::int16_t y, ConstImageBlock block);
// Put that skips bytes of value 0; no clipping.
void PutBlockTransparent(std::int16_t x, std::int16_t y, ConstImageBlock block);

}  // namespace binora
