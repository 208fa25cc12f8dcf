// How the desktop lays the 320 x 200 picture into its window: where it lies, and which picture
// rows make each window row. Plain arithmetic, shared by the presentation and its tests.
#pragma once

#include <cstdint>

#include "platform/screen_size.h"

namespace platform::desktop {

// How the desktop scales the 320 x 200 picture to its window.
enum class ScalingFilter {
  Sharp,    // the largest whole factor that fits, then smoothly down to the window's size
  Nearest,  // every window pixel takes the nearest picture pixel
};

// The picture shown 1.2 times taller than wide has 240 rows' worth of height.
inline constexpr int CorrectedHeight = 240;

// Where the picture lies in an output of w x h pixels: the largest whole factor across that fits
// (at least 1), the same down or 1.2 times it with the 4:3 look, centred; the rest is black.
struct PictureRect {
  int X = 0, Y = 0, W = ScreenWidth, H = ScreenHeight;
};
PictureRect FitPicture(int w, int h, bool aspect);

// Window row j of a picture h rows tall shows picture row Row with Weight / 256 of its colour and
// row Row + 1 with the rest. With the nearest filter every window row takes one picture row whole
// (so at 4:3 some rows are drawn a window row taller than others); with the sharp filter a window
// row that straddles two picture rows mixes them by how much of each it covers, so that every
// picture row covers exactly h / 200 window rows.
struct RowSource {
  int Row = 0;
  int Weight = 256;
};
RowSource SourceRow(int j, int h, ScalingFilter filter);

// The window rows, first and one past the last, that show something of picture rows y0..y1.
struct RowSpan {
  int First = 0, End = 0;
};
RowSpan WindowRows(int y0, int y1, int h, ScalingFilter filter);

}  // namespace platform::desktop
