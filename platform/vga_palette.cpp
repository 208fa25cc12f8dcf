// The display adapter's default 256-colour palette.
#include "platform/vga_palette.h"

namespace platform {

namespace {

DacPalette MakeDefaultPalette() {
  DacPalette p{};
  auto set = [&p](int i, int r, int g, int b) {
    p[3 * i] = std::uint8_t(r);
    p[3 * i + 1] = std::uint8_t(g);
    p[3 * i + 2] = std::uint8_t(b);
  };
  // 0..15: the sixteen text colours.
  static constexpr int TextColours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                             {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                             {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, TextColours[i][0], TextColours[i][1], TextColours[i][2]);
  // 16..31: a grey ramp.
  static constexpr int GreyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, GreyRamp[i], GreyRamp[i], GreyRamp[i]);
  // 32..247: nine rings of 24 hues (three brightnesses, three saturations each), every ring going
  // blue, magenta, red, yellow, green, cyan and back towards blue over five component levels.
  static constexpr int HueLevels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                          {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                          {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int i = 32;
  for (const auto& v : HueLevels) {
    set(i++, v[0], v[0], v[4]);
    for (int k = 1; k <= 4; ++k) set(i++, v[k], v[0], v[4]);  // red up
    for (int k = 3; k >= 0; --k) set(i++, v[4], v[0], v[k]);  // blue down
    for (int k = 1; k <= 4; ++k) set(i++, v[4], v[k], v[0]);  // green up
    for (int k = 3; k >= 0; --k) set(i++, v[k], v[4], v[0]);  // red down
    for (int k = 1; k <= 4; ++k) set(i++, v[0], v[4], v[k]);  // blue up
    for (int k = 3; k >= 1; --k) set(i++, v[0], v[k], v[4]);  // green down
  }
  // 248..255 stay black.
  return p;
}

}  // namespace

const DacPalette& DefaultVgaPalette() {
  static const DacPalette Palette = MakeDefaultPalette();
  return Palette;
}

}  // namespace platform
