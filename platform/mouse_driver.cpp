// The mouse driver (functions 0, 1, 2, 3, 4 and 6, positions in driver units) over the backend's mouse.
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/backend.h"

namespace platform {

MouseDriverState mouseDriver;

namespace {

void ShowPointerIfCounterZero(Backend& backend) {
  backend.SetPointerVisible(mouseDriver.PointerCounter == 0);
}

}  // namespace

void MouseDriver(MouseRegisters& regs) {
  Backend* backend = CurrentBackend();
  if (!backend) return;
  backend->BeforeMouseCall();
  switch (regs.ax) {
    case 0:
      mouseDriver.Reset();
      if (backend->ResetMouse()) {
        regs.ax = 0xFFFF;
        regs.bx = 2;  // a two-button mouse
      } else {
        regs.ax = 0;
      }
      ShowPointerIfCounterZero(*backend);
      break;
    case 1:
      // A show while the pointer is already shown does nothing: the counter stops at 0.
      if (mouseDriver.PointerCounter < 0) ++mouseDriver.PointerCounter;
      ShowPointerIfCounterZero(*backend);
      break;
    case 2:
      --mouseDriver.PointerCounter;
      ShowPointerIfCounterZero(*backend);
      break;
    case 3: {
      MouseSample s = backend->ReadMouse();
      regs.bx = s.buttons;
      regs.cx = s.x;
      regs.dx = s.y;
      break;
    }
    case 4:
      backend->WarpMouse(std::min(regs.cx, MouseMaxX), std::min(regs.dx, MouseMaxY));
      break;
    case 6:
      // Only the left button's releases are ever asked for; other buttons change nothing.
      if (regs.bx == 0) {
        LeftReleases r = backend->TakeLeftReleases();
        if (r.count > 0) {
          mouseDriver.LastReleaseX = r.x;
          mouseDriver.LastReleaseY = r.y;
        }
        regs.ax = backend->ReadMouse().buttons;
        regs.bx = r.count;
        regs.cx = mouseDriver.LastReleaseX;
        regs.dx = mouseDriver.LastReleaseY;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
