// Program start for the services and the graphics below them.
#include "services/reset.h"

#include "gfx/reset.h"
#include "services/images.h"
#include "services/input.h"
#include "services/texts.h"
#include "services/tick_timer.h"
#include "services/way_out.h"

namespace binora::services {

using namespace gfx;

void ResetServices() {
  ResetGraphics();
  tick.Reset();
  input.Reset();
  ReleaseImages();
  wayOut = WayOutState{};
  texts.Reset();
}

}  // namespace binora::services
