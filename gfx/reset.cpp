// Program start for the graphics.
#include "gfx/reset.h"

#include "gfx/font.h"
#include "gfx/screen.h"

namespace binora {

void ResetGraphics() {
  screen.bytes.fill(0);
  screen.attached = false;
  FreeFont();
}

}  // namespace binora
