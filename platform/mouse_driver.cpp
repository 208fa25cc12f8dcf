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
  backend->Poll(regs.ax == 3                   ? InputCall::MouseRead
                : regs.ax == 6 && regs.bx == 0 ? InputCall::ReleaseQuery
                                               : InputCall::MouseCall);
  HonourBreak();
  switch (regs.ax) {
    case 0:
      mouseDriver.PointerCounter = -1;
      mouseDriver.LastReleaseX = mouseDriver.LastReleaseY = 0;
      mouseDriver.Present = backend->ResetMouse();
      if (mouseDriver.Present) {
        mouseDriver.X = MouseCentreX;
        mouseDriver.Y = MouseCentreY;
        mouseDriver.ReleaseCount = 0;
        regs.ax = 0xFFFF;
        regs.bx = 2;  // a two-button mouse
      } else {
        regs.ax = 0;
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
      regs.bx = ReadButtons();
      regs.cx = mouseDriver.X;
      regs.dx = mouseDriver.Y;
      break;
    case 4:
      mouseDriver.X = std::min(regs.cx, MouseMaxX);
      mouseDriver.Y = std::min(regs.dx, MouseMaxY);
      backend->PointerWarped();
      break;
    case 6:
      // Only the left button's releases are ever asked for; other buttons change nothing.
      if (regs.bx == 0) {
        const std::uint16_t count = mouseDriver.ReleaseCount;
        mouseDriver.ReleaseCount = 0;
        if (count > 0) {
          mouseDriver.LastReleaseX = mouseDriver.ReleaseX;
          mouseDriver.LastReleaseY = mouseDriver.ReleaseY;
        }
        regs.ax = ReadButtons();
        regs.bx = count;
        regs.cx = mouseDriver.LastReleaseX;
        regs.dx = mouseDriver.LastReleaseY;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
