// The mouse driver's functions over the mouse the core keeps (see MouseDriver in platform.h).
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/platform.h"

namespace platform {

MouseDriverState mouseDriver;

namespace {

void ShowPointerIfCounterZero() { mouseDriver.PointerShown = mouseDriver.PointerCounter == 0; }

// The buttons as a read reports them: a press is seen from here on.
std::uint16_t ReadButtons() {
  mouseDriver.PressUnread = false;
  return mouseDriver.Buttons;
}

}  // namespace

void MouseDriver(MouseRegisters& regs) {
  Backend* backend = CurrentBackend();
  if (!backend) return;
  backend->Poll(regs.Ax == 3                   ? InputCall::MouseRead
                : regs.Ax == 6 && regs.Bx == 0 ? InputCall::ReleaseQuery
                                               : InputCall::MouseCall);
  HonourBreak();
  switch (regs.Ax) {
    case 0:
      mouseDriver.PointerCounter = -1;
      mouseDriver.LastReleaseX = mouseDriver.LastReleaseY = 0;
      mouseDriver.Present = backend->ResetMouse();
      if (mouseDriver.Present) {
        mouseDriver.X = MouseCentreX;
        mouseDriver.Y = MouseCentreY;
        mouseDriver.ReleaseCount = 0;
        regs.Ax = 0xFFFF;
        regs.Bx = 2;  // a two-button mouse
      } else {
        regs.Ax = 0;
      }
      ShowPointerIfCounterZero();
      break;
    case 1:
      // A show while the pointer is already shown does nothing: the counter stops at 0.
      if (mouseDriver.PointerCounter < 0) ++mouseDriver.PointerCounter;
      ShowPointerIfCounterZero();
      break;
    case 2:
      --mouseDriver.PointerCounter;
      ShowPointerIfCounterZero();
      break;
    case 3:
      regs.Bx = ReadButtons();
      regs.Cx = mouseDriver.X;
      regs.Dx = mouseDriver.Y;
      break;
    case 4:
      mouseDriver.X = std::min(regs.Cx, MouseMaxX);
      mouseDriver.Y = std::min(regs.Dx, MouseMaxY);
      backend->PointerWarped();
      break;
    case 6:
      // Only the left button's releases are ever asked for; other buttons change nothing.
      if (regs.Bx == 0) {
        const std::uint16_t count = mouseDriver.ReleaseCount;
        mouseDriver.ReleaseCount = 0;
        if (count > 0) {
          mouseDriver.LastReleaseX = mouseDriver.ReleaseX;
          mouseDriver.LastReleaseY = mouseDriver.ReleaseY;
        }
        regs.Ax = ReadButtons();
        regs.Bx = count;
        regs.Cx = mouseDriver.LastReleaseX;
        regs.Dx = mouseDriver.LastReleaseY;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
