// The video driver of a window the player sees, for the game's window and the replay's.
#pragma once

#include <string>

namespace platform::desktop {

// Opens SDL's video with a driver that shows a window: SDL_VIDEODRIVER when set, else the first
// that draws somewhere (never offscreen, dummy or evdev; Wayland only in a Wayland session).
// False, with the reason in failure, when there is none.
bool InitVideo(std::string& failure);

}  // namespace platform::desktop
