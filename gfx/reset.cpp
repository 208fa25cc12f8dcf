// Program start for the graphics.
#include "gfx/reset.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/platform.h"

namespace binora {

void ResetGraphics() {
  screen.Bytes.fill(0);
  platform::FrameWritten(0, VisibleBytes);
  screen.Attached = false;
  FreeFont();
}

}  // namespace binora
