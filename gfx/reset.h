// Program start for the graphics: a black Screen not yet given to the backend, and no font.
#pragma once

namespace binora::gfx {

// The Screen and the font table as they are when the program starts. The services' reset, and
// the reset of each library above them, begins with this one.
void ResetGraphics();

}  // namespace binora::gfx
