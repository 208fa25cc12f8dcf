// The Screen and its drawing primitives: pixels, lines, spans, boxes and image blocks.
#include "gfx/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace binora {

ScreenState screen;

namespace {

// Every write that is not clipped goes through the 16-bit offset, so coordinates off the
// right edge spill onto the next row and rows just below the screen land in the hidden tail.
inline void Poke(int x, int y, std::uint8_t colour) {
  const std::uint16_t at = ScreenOffset(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  screen.Bytes[at] = colour;
  platform::FrameWritten(at, 1);
}

inline int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void EnterGraphicsMode() {
  if (!screen.Attached) {
    platform::AttachFrameBuffer(screen.Bytes.data());
    screen.Attached = true;
  }
  platform::SetGraphicsMode();
  std::memset(screen.Bytes.data(), 0, VisibleBytes);
  platform::FrameWritten(0, VisibleBytes);
}

void EnterTextMode() { platform::SetTextMode(); }

void ClearScreen(std::uint8_t colour) {
  std::memset(screen.Bytes.data(), colour, VisibleBytes);
  platform::FrameWritten(0, VisibleBytes);
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) { Poke(x, y, colour); }

std::uint8_t GetPixel(std::int16_t x, std::int16_t y) { return screen.Bytes[ScreenOffset(x, y)]; }

void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int sx = Sign(dx), sy = Sign(dy);
  const int adx = std::abs(dx), ady = std::abs(dy);
  // The major axis takes the straight step; equal lengths count as steep, so a single point
  // and an exact diagonal both come out right.
  int m, n, straightX, straightY;
  if (adx > ady) {
    m = adx, n = ady, straightX = sx, straightY = 0;
  } else {
    m = ady, n = adx, straightX = 0, straightY = sy;
  }
  int e = m / 2;
  int x = x1, y = y1;
  for (int k = 0; k <= m; ++k) {
    Poke(x, y, colour);
    e += n;
    if (e >= m) {
      e -= m;
      x += sx, y += sy;
    } else {
      x += straightX, y += straightY;
    }
  }
}

void DrawHLine(std::int16_t x1, std::int16_t x2, std::int16_t y, std::uint8_t colour) {
  // A reversed span draws nothing; the game never asks for one.
  if (x2 <= x1) return;
  const int count = x2 - x1;
  const std::uint16_t start = ScreenOffset(x1, y);
  // The span is consecutive bytes of the buffer, wrapping at 65,536 like the offset itself.
  const int first = std::min<int>(count, static_cast<int>(ScreenBufferBytes) - start);
  std::memset(screen.Bytes.data() + start, colour, static_cast<std::size_t>(first));
  platform::FrameWritten(start, static_cast<std::size_t>(first));
  if (count > first) {
    std::memset(screen.Bytes.data(), colour, static_cast<std::size_t>(count - first));
    platform::FrameWritten(0, static_cast<std::size_t>(count - first));
  }
}

void FillBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  for (int y = y1; y <= y2; ++y) DrawHLine(x1, x2, static_cast<std::int16_t>(y), colour);
}

void FrameBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  DrawHLine(x1, x2, y1, colour);
  DrawHLine(x1, x2, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void GrabBlock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, ImageBlock block) {
  block[0] = static_cast<std::uint8_t>(x2 - x1);
  block[1] = static_cast<std::uint8_t>(y2 - y1);
  std::uint8_t* out = block + 2;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      *out++ = screen.Bytes[ScreenOffset(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))];
}

void PutBlock(std::int16_t x, std::int16_t y, ConstImageBlock block) {
  const int w = block[0], h = block[1];
  // A header byte of 0 means an empty block, not one a single pixel wide or tall.
  if (w == 0 || h == 0) return;
  ConstImageBlock in = block + 2;
  // Only the visible part is written, but every pixel byte is stepped over so the rows
  // stay aligned when the block hangs off an edge.
  const int i0 = std::max(0, -static_cast<int>(x));
  const int i1 = std::min(w, ScreenWidth - 1 - x);
  for (int j = 0; j <= h; ++j, in += w + 1) {
    const int sy = y + j;
    if (sy < 0 || sy >= ScreenHeight || i0 > i1) continue;
    std::memcpy(screen.Bytes.data() + sy * ScreenWidth + x + i0, in + i0,
                static_cast<std::size_t>(i1 - i0 + 1));
  }
  platform::FrameAreaWritten(x + i0, y, x + i1, y + h);
}

void PutBlockTransparent(std::int16_t x, std::int16_t y, ConstImageBlock block) {
  const int w = block[0], h = block[1];
  if (w == 0 || h == 0) return;
  ConstImageBlock in = block + 2;
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i, ++in)
      if (*in != 0) Poke(x + i, y + j, *in);
}

}  // namespace binora
