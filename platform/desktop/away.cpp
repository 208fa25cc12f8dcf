// Being away from the window, and the machine's clock standing still meanwhile.
#include "platform/desktop/away.h"

namespace platform::desktop {

void AwayClock::WindowEvent(const SDL_WindowEvent& e, std::uint64_t hostNs) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      minimised_ = false;  // a window with the focus is in front of the player
      break;
    default:
      break;
  }
  const bool away = pauseWhenAway_ && (minimised_ || !focused_);
  if (away == away_) return;
  if (away) {
    awaySinceNs_ = hostNs;
  } else {
    awayTotalNs_ += hostNs - awaySinceNs_;
  }
  away_ = away;
}

}  // namespace platform::desktop
