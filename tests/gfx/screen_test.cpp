// The drawing primitives against their exact pixel lists, bounds and the offset wrap.
#include "gfx/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "gfx/reset.h"
#include "tests/gfx/fake_backend.h"

namespace binora {
namespace {

// A drawn byte is told from an untouched one by its value alone, so a test that looks for changes
// must not draw in this colour.
constexpr std::uint8_t Background = 0xEE;
constexpr std::uint8_t Ink = 7;

struct Pt {
  int x, y;
};

// Both corners are included, whereas DrawHLine and FillBox stop before x2; their cases pass an x2
// one lower here. Reversed corners give no pixels.
std::vector<Pt> Rect(int x1, int y1, int x2, int y2) {
  std::vector<Pt> v;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) v.push_back({x, y});
  return v;
}

std::vector<Pt> Outline(int x1, int y1, int x2, int y2) {
  std::vector<Pt> v;
  for (auto p : Rect(x1, y1, x2, y2))
    if (p.x == x1 || p.x == x2 || p.y == y1 || p.y == y2) v.push_back(p);
  return v;
}

// Turns pixels into buffer offsets by the same rule the drawing uses, so points off the screen can
// be listed too: (320, 0) and (0, 1) both become 320. As a set it ignores drawing order and
// repeated pixels.
std::set<int> Offsets(const std::vector<Pt>& pts) {
  std::set<int> s;
  for (auto p : pts) s.insert(ScreenOffset(static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)));
  return s;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphics();
    screen.Bytes.fill(Background);
  }
  // Every byte of the 65,536-byte buffer that is no longer the background.
  static std::set<int> Changed() {
    std::set<int> s;
    for (int i = 0; i < int(ScreenBufferBytes); ++i)
      if (screen.Bytes[i] != Background) s.insert(i);
    return s;
  }
};

struct PixelCase {
  const char* what;
  // Kept as a function so that it runs inside the loop, after SetUp has cleared the buffer, and
  // not while the table is built.
  std::function<void()> draw;
  std::vector<Pt> pixels;  // all in colour Ink
};

TEST_F(ScreenTest, PrimitivesColourExactlyTheirPixels) {
  const std::vector<PixelCase> cases = {
      {"whole row", [] { DrawHLine(0, 320, 5, Ink); }, Rect(0, 5, 319, 5)},
      {"empty span", [] { DrawHLine(5, 5, 9, Ink); }, {}},
      {"reversed span", [] { DrawHLine(9, 5, 9, Ink); }, {}},
      {"span over the right edge", [] { DrawHLine(318, 322, 0, Ink); }, {{318, 0}, {319, 0}, {0, 1}, {1, 1}}},
      {"span wrapping past the end of the buffer",
       [] { DrawHLine(254, 258, 204, Ink); },
       {{254, 204}, {255, 204}, {0, 0}, {1, 0}}},
      {"box leaves out x2", [] { FillBox(0, 0, 49, 44, Ink); }, Rect(0, 0, 48, 44)},
      {"box to the right edge", [] { FillBox(277, 37, 320, 50, Ink); }, Rect(277, 37, 319, 50)},
      {"box upside down", [] { FillBox(0, 10, 20, 9, Ink); }, {}},
      {"frame includes x2", [] { FrameBox(268, 110, 319, 156, Ink); }, Outline(268, 110, 319, 156)},
      {"gentle line", [] { DrawLine(0, 0, 3, 1, Ink); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"line left to right", [] { DrawLine(0, 0, 4, 1, Ink); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"same line right to left",
       [] { DrawLine(4, 1, 0, 0, Ink); },
       {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {"steep line", [] { DrawLine(0, 0, 1, 2, Ink); }, {{0, 0}, {1, 1}, {1, 2}}},
      {"steep line upwards", [] { DrawLine(1, 2, 0, 0, Ink); }, {{1, 2}, {0, 1}, {0, 0}}},
      {"single point", [] { DrawLine(5, 7, 5, 7, Ink); }, {{5, 7}}},
      {"diagonal", [] { DrawLine(9, 2, 6, 5, Ink); }, {{9, 2}, {8, 3}, {7, 4}, {6, 5}}},
      {"line across the right edge",
       [] { DrawLine(318, 0, 321, 0, Ink); },
       {{318, 0}, {319, 0}, {0, 1}, {1, 1}}},
      {"pixel past the right edge", [] { PutPixel(320, 0, Ink); }, {{0, 1}}},
      {"pixel below the screen", [] { PutPixel(10, 200, Ink); }, {{10, 200}}},
      {"pixel left of the screen", [] { PutPixel(-1, 0, Ink); }, {{255, 204}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.draw();
    EXPECT_EQ(Changed(), Offsets(c.pixels));
    for (int off : Changed()) EXPECT_EQ(screen.Bytes[off], Ink) << "offset " << off;
  }
}

TEST_F(ScreenTest, OffsetWrapsInSixteenBits) {
  EXPECT_EQ(ScreenOffset(320, 0), 320);
  EXPECT_EQ(ScreenOffset(10, 200), 64010);  // in the tail that is never shown
  EXPECT_EQ(ScreenOffset(0, 205), 65600 - 65536);
  EXPECT_EQ(ScreenOffset(-1, 0), 65535);
  EXPECT_EQ(ScreenOffset(-320, 0), 65216);
  PutPixel(3, 205, Ink);
  EXPECT_EQ(GetPixel(3, 205), Ink);
  EXPECT_EQ(screen.Bytes[67], Ink);
}

// Pixel k of a line lies k steps along the major axis and (M div 2 + k N) div M along the other;
// every short line in every direction must match that, end points included.
TEST_F(ScreenTest, LinesFollowTheErrorTermInEveryDirection) {
  for (int dx = -9; dx <= 9; ++dx)
    for (int dy = -9; dy <= 9; ++dy) {
      SetUp();
      const int x1 = 150, y1 = 100, x2 = x1 + dx, y2 = y1 + dy;
      DrawLine(x1, y1, x2, y2, Ink);
      const int adx = std::abs(dx), ady = std::abs(dy);
      // The difference of the two comparisons is the sign: -1, 0 or 1.
      const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
      // With equal lengths y counts as the major axis, but the choice does not matter, since both
      // coordinates then move one pixel per step.
      const bool flat = adx > ady;
      const int m = flat ? adx : ady, n = flat ? ady : adx;
      std::vector<Pt> expected;
      for (int k = 0; k <= m; ++k) {
        const int minor = m == 0 ? 0 : (m / 2 + k * n) / m;
        expected.push_back(flat ? Pt{x1 + sx * k, y1 + sy * minor} : Pt{x1 + sx * minor, y1 + sy * k});
      }
      EXPECT_EQ(Changed(), Offsets(expected)) << "line to (" << x2 << ", " << y2 << ")";
      EXPECT_EQ(GetPixel(x2, y2), Ink);
    }
}

TEST_F(ScreenTest, ClearScreenLeavesTheTail) {
  ClearScreen(3);
  EXPECT_TRUE(
      std::all_of(screen.Bytes.begin(), screen.Bytes.begin() + VisibleBytes, [](auto b) { return b == 3; }));
  EXPECT_TRUE(std::all_of(screen.Bytes.begin() + VisibleBytes, screen.Bytes.end(),
                          [](auto b) { return b == Background; }));
}

TEST_F(ScreenTest, GraphicsModeClearsTheVisibleScreenAndAttachesTheBufferOnce) {
  auto& d = testing::Display();
  d.ForgetCalls();
  EnterGraphicsMode();
  EnterGraphicsMode();
  EXPECT_EQ(d.graphicsModeCalls, 2);
  EXPECT_EQ(platform::display.FrameBuffer, screen.Bytes.data());
  EXPECT_TRUE(
      std::all_of(screen.Bytes.begin(), screen.Bytes.begin() + VisibleBytes, [](auto b) { return b == 0; }));
  EXPECT_EQ(screen.Bytes[VisibleBytes], Background);
  EnterTextMode();
  EXPECT_EQ(d.textModeCalls, 1);
}

// A different byte almost everywhere, never the background.
std::uint8_t Pattern(int offset) {
  // 7 times the offset alone would repeat every 256 bytes; adding the high byte makes offsets 256
  // apart differ. Offset 34 gives 238, which is the background, and so becomes 0x11.
  const auto v = static_cast<std::uint8_t>(offset * 7 + (offset >> 8));
  return v == Background ? 0x11 : v;
}

TEST_F(ScreenTest, GrabBlockReadsThroughTheOffsetWithoutClipping) {
  struct GrabCase {
    int x1, y1, x2, y2;
    int header0, header1;
  };
  const GrabCase cases[] = {
      {0, 0, 49, 44, 49, 44},       // a card: 2,252 bytes
      {256, 0, 320, 199, 64, 199},  // last column from the next row, and from the tail for row 199
      {-2, 0, 1, 1, 3, 1},          // left of the screen: the end of the buffer
      {0, 0, 300, 0, 44, 0},        // the width byte is taken modulo 256
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "grab " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    for (int i = 0; i < int(ScreenBufferBytes); ++i) screen.Bytes[i] = Pattern(i);
    const int w = c.x2 - c.x1 + 1, h = c.y2 - c.y1 + 1;
    std::vector<std::uint8_t> block(2 + std::size_t(w) * h + 16, 0xA5);
    GrabBlock(c.x1, c.y1, c.x2, c.y2, block.data());
    EXPECT_EQ(block[0], c.header0);
    EXPECT_EQ(block[1], c.header1);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        ASSERT_EQ(block[2 + j * w + i], Pattern(ScreenOffset(c.x1 + i, c.y1 + j))) << i << "," << j;
    EXPECT_TRUE(std::all_of(block.end() - 16, block.end(), [](auto b) { return b == 0xA5; }))
        << "wrote past the block";
  }
  EXPECT_EQ(ScreenOffset(320, 199), 64000);
}

// Puts the two header bytes, width - 1 and height - 1, before the pixels, which must be w * h
// values row after row.
std::vector<std::uint8_t> Block(int w, int h, std::vector<std::uint8_t> pixels) {
  pixels.insert(pixels.begin(), {static_cast<std::uint8_t>(w - 1), static_cast<std::uint8_t>(h - 1)});
  return pixels;
}

struct PutCase {
  const char* what;
  int x, y;
  bool transparent;
  // Expected places with their colours. A pixel that must not be drawn is left out, and the
  // comparison of changed offsets then catches it if it is.
  std::vector<std::pair<Pt, std::uint8_t>> pixels;
};

TEST_F(ScreenTest, PutBlockClipsAndTheTransparentPutDoesNot) {
  // 3 x 2 with a 0 in it: the opaque put draws 0 like any colour, the transparent one skips it.
  const auto block = Block(3, 2, {1, 2, 3, 4, 0, 6});
  const std::vector<PutCase> cases = {
      {"inside",
       100,
       50,
       false,
       {{{100, 50}, 1}, {{101, 50}, 2}, {{102, 50}, 3}, {{100, 51}, 4}, {{101, 51}, 0}, {{102, 51}, 6}}},
      {"above and left", -1, -1, false, {{{0, 0}, 0}, {{1, 0}, 6}}},
      {"below and right", 318, 199, false, {{{318, 199}, 1}, {{319, 199}, 2}}},
      {"past the right edge, no wrap", 319, 10, false, {{{319, 10}, 1}, {{319, 11}, 4}}},
      {"wholly off", -3, 0, false, {}},
      {"transparent inside",
       100,
       50,
       true,
       {{{100, 50}, 1}, {{101, 50}, 2}, {{102, 50}, 3}, {{100, 51}, 4}, {{102, 51}, 6}}},
      {"transparent wraps",
       318,
       199,
       true,
       {{{318, 199}, 1}, {{319, 199}, 2}, {{320, 199}, 3}, {{318, 200}, 4}, {{320, 200}, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.transparent)
      PutBlockTransparent(c.x, c.y, block.data());
    else
      PutBlock(c.x, c.y, block.data());
    std::vector<Pt> pts;
    for (auto& [p, colour] : c.pixels) {
      pts.push_back(p);
      EXPECT_EQ(screen.Bytes[ScreenOffset(p.x, p.y)], colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(Changed(), Offsets(pts));
  }
}

// A block one pixel wide or high has a 0 in its header, and either put then draws nothing, even
// though the pixels are there.
TEST_F(ScreenTest, HeaderByteZeroMeansEmpty) {
  const auto tall = Block(1, 4, {9, 9, 9, 9});  // width - 1 = 0
  const auto wide = Block(4, 1, {9, 9, 9, 9});  // height - 1 = 0
  for (auto* b : {&tall, &wide}) {
    PutBlock(10, 10, b->data());
    PutBlockTransparent(10, 10, b->data());
  }
  EXPECT_TRUE(Changed().empty());
}

TEST_F(ScreenTest, GrabAndPutRoundTrip) {
  for (int i = 0; i < int(ScreenBufferBytes); ++i) screen.Bytes[i] = Pattern(i);
  std::vector<std::uint8_t> card(ImageBlockBytes(50, 45));
  GrabBlock(50, 45, 99, 89, card.data());
  screen.Bytes.fill(Background);
  PutBlock(200, 100, card.data());
  for (int j = 0; j < 45; ++j)
    for (int i = 0; i < 50; ++i) ASSERT_EQ(GetPixel(200 + i, 100 + j), Pattern(ScreenOffset(50 + i, 45 + j)));
  EXPECT_EQ(Changed(), Offsets(Rect(200, 100, 249, 144)));
}

}  // namespace
}  // namespace binora
