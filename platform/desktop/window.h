// The game's window: its size at the start (the command line's scale, else the size the player
// last gave it, else the largest whole factor that leaves a tenth of the display free), full
// screen or not, its icon and its smallest size.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/desktop/settings.h"

namespace platform::desktop {

// The window, shown; null with the reason in failure when it cannot be made.
SDL_Window* OpenGameWindow(const DesktopOptions& options, const DesktopSettings& settings, bool aspect,
                           std::string& failure);

}  // namespace platform::desktop
