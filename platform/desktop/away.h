// Being away: while the player is away from the window (minimised, hidden or without the focus,
// when the setting asks) the whole machine stands still, its clock stopped, until the player comes
// back.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::desktop {

class AwayClock {
 public:
  explicit AwayClock(bool pauseWhenAway) : pauseWhenAway_(pauseWhenAway) {}

  // The window's state changed (or not) by this window event, at hostNs on the host's clock: the
  // machine's clock stops or starts again when the player leaves or comes back.
  void WindowEvent(const SDL_WindowEvent& e, std::uint64_t hostNs);
  bool Away() const { return away_; }
  // The machine's clock at hostNs: the host's, less the time the player was away.
  std::uint64_t MachineNs(std::uint64_t hostNs) const {
    return (away_ ? awaySinceNs_ : hostNs) - awayTotalNs_;
  }

 private:
  bool pauseWhenAway_;
  bool minimised_ = false, focused_ = true;
  // The clock stopped at awaySinceNs_ (host time) while away_, after awayTotalNs_ spent away before.
  bool away_ = false;
  std::uint64_t awaySinceNs_ = 0, awayTotalNs_ = 0;
};

}  // namespace platform::desktop
