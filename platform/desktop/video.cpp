// The video driver of a window the player sees, for the game's window and the replay's.
#include "platform/desktop/video.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform::desktop {
namespace {

// SDL's video asks libdbus for the session bus. With none named in the environment and none at
// the user's runtime folder, libdbus runs a helper to launch one and waits for it: 10 ms and more
// of the first frame's time, and where the helper is installed a bus left running that nothing
// else uses, so it offers the game nothing. The address "disabled:" while the video opens makes
// libdbus give up at once; SDL does not ask again, and the environment is then as it was.
struct NoBusLaunch {
  bool AddressSet = !std::getenv("DBUS_SESSION_BUS_ADDRESS") && !UserBus();
  NoBusLaunch() {
    if (AddressSet) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  ~NoBusLaunch() {
    if (AddressSet) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  static bool UserBus() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
  }
};

}  // namespace

// Opens a video driver that shows a window. Without SDL_VIDEODRIVER, the drivers that draw nowhere
// (offscreen, dummy) are not taken: without a display the game must find no mouse, not run
// unseen; and Wayland is tried only in a Wayland session, as its library complains on stderr.
bool InitVideo(std::string& failure) {
  const NoBusLaunch noBusLaunch;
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
