// The picture's place in the window and the picture rows of each window row.
#include "platform/desktop/scaling.h"

#include <algorithm>

namespace platform::desktop {

PictureRect FitPicture(int w, int h, bool aspect) {
  const int tall = aspect ? CorrectedHeight : ScreenHeight;
  const int scale = std::max(1, std::min(w / ScreenWidth, h / tall));
  PictureRect r;
  r.W = ScreenWidth * scale;
  r.H = tall * scale;
  r.X = (w - r.W) / 2;
  r.Y = (h - r.H) / 2;
  return r;
}

RowSource SourceRow(int j, int h, ScalingFilter filter) {
  // Window row j covers picture rows [j * 200 / h, (j + 1) * 200 / h): in units of 1 / h, from
  // a to b, and picture row r ends at (r + 1) * h.
  const int a = j * ScreenHeight, b = a + ScreenHeight;
  const int row = a / h;
  if (filter == ScalingFilter::Nearest || h <= ScreenHeight) return {row, 256};
  const int end = (row + 1) * h;
  if (b <= end || row + 1 >= ScreenHeight) return {row, 256};
  // The share of row, rounded to 1/256; what is left is row + 1's.
  return {row, ((end - a) * 256 + ScreenHeight / 2) / ScreenHeight};
}

RowSpan WindowRows(int y0, int y1, int h, ScalingFilter filter) {
  // Row j shows picture row j * 200 / h, and with the sharp filter the one after it as well.
  RowSpan s;
  s.First = (y0 * h + ScreenHeight - 1) / ScreenHeight;
  s.End = ((y1 + 1) * h + ScreenHeight - 1) / ScreenHeight;
  if (filter == ScalingFilter::Sharp && s.First > 0 && SourceRow(s.First - 1, h, filter).Weight < 256 &&
      SourceRow(s.First - 1, h, filter).Row + 1 == y0)
    --s.First;
  return s;
}

}  // namespace platform::desktop
