// Program start for the services and the graphics below them.
#pragma once

namespace binora::services {

// The tick counters, the input state, the image buffers (released) and the ways out as they are
// when the program starts, after ResetGraphics. Nothing is asked of the platform.
void ResetServices();

}  // namespace binora::services
