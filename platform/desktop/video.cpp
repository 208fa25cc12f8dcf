// The video driver of a window the player sees, for the game's window and the replay's.
#include "platform/desktop/video.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace platform::desktop {

// Opens a video driver that shows a window. Without SDL_VIDEODRIVER, the drivers that draw nowhere
// (offscreen, dummy) are not taken: without a display the game must find no mouse, not run
// unseen; and Wayland is tried only in a Wayland session, as its library complains on stderr.
bool InitVideo(std::string& failure) {
  if (std::getenv("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    failure = SDL_GetError();
    return false;
  }
  std::string reasons;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    std::string_view name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !std::getenv("WAYLAND_DISPLAY")) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(name).c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reasons += (reasons.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  failure = reasons.empty() ? "no video driver" : reasons;
  return false;
}

}  // namespace platform::desktop
