// What a backend has shown of the picture, and what it draws again.
#include "platform/shown_picture.h"

#include <algorithm>

#include "platform/mouse_driver.h"
#include "platform/pointer.h"

namespace platform {

namespace {

constexpr int ArrowWidth = int(PointerArrow[0].size()), ArrowHeight = int(PointerArrow.size());

bool Overlaps(const FrameDamage& d, int x0, int y0, int x1, int y1) {
  return !d.Empty() && d.X0 <= x1 && x0 <= d.X1 && d.Y0 <= y1 && y0 <= d.Y1;
}

void AddArrow(FrameDamage& d, int x, int y) { d.Add(x, y, x + ArrowWidth - 1, y + ArrowHeight - 1); }

}  // namespace

bool ShownPicture::Changed() const {
  if (!display.Damage.Empty() || display.DacVersion != dacVersion_) return true;
  const bool pointer = mouseDriver.PointerShown;
  if (pointer != pointer_) return true;
  return pointer && (mouseDriver.X / 2 != pointerX_ || mouseDriver.Y != pointerY_);
}

ShownPicture::Update ShownPicture::Take(bool whole) {
  Update u;
  u.Area = TakeFrame();
  if (display.DacVersion != dacVersion_ || whole) {
    dacVersion_ = display.DacVersion;
    u.NewPalette = true;
    u.Area.AddAll();
  }
  // The pointer's boxes count only when it moved, or when the picture under it changed.
  u.Pointer = mouseDriver.PointerShown;
  u.PointerX = mouseDriver.X / 2;
  u.PointerY = mouseDriver.Y;
  if (u.Pointer != pointer_ || (u.Pointer && (u.PointerX != pointerX_ || u.PointerY != pointerY_))) {
    if (pointer_) AddArrow(u.Area, pointerX_, pointerY_);
    if (u.Pointer) AddArrow(u.Area, u.PointerX, u.PointerY);
  } else if (u.Pointer && Overlaps(u.Area, u.PointerX, u.PointerY, u.PointerX + ArrowWidth - 1,
                                   u.PointerY + ArrowHeight - 1)) {
    AddArrow(u.Area, u.PointerX, u.PointerY);
  }
  u.Area.X1 = std::min(u.Area.X1, ScreenWidth - 1);
  u.Area.Y1 = std::min(u.Area.Y1, ScreenHeight - 1);
  pointer_ = u.Pointer;
  pointerX_ = u.PointerX;
  pointerY_ = u.PointerY;
  return u;
}

}  // namespace platform
