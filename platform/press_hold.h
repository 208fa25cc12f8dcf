// A press held until the game has looked at it. A backend that takes in a button's press (a click,
// a tap, a gamepad's A) holds back the events behind it, its release above all, until a call of
// the mouse driver has reported the press, so that a loop that polls for the button down sees even
// the shortest click. It holds them for MaxPressHoldNs of the game's clock at most, so that a game
// that does not look at the mouse (a delay, the name prompt) does not keep the keys typed after
// the press, or a closed window, from it for good; a clock that stands still (the browser tests'
// virtual one) holds them as long as it stands.
#pragma once

#include <cstdint>

#include "platform/ticks.h"

namespace platform {

constexpr std::uint64_t MaxPressHoldNs = 400 * NsPerMs;

struct PressHold {
  std::uint64_t PressedAtNs = 0;  // the last press taken in, on the backend's clock (Backend::NowNs)

  void Reset() { *this = PressHold{}; }
};
extern PressHold pressHold;

// The backend took in a press at nowNs on its clock: given to the core with ButtonDown, or on its
// way there (a recording gives it at its moment).
void PressTaken(std::uint64_t nowNs);
// Whether the events behind the last press wait at nowNs: while no driver call has reported the
// press (mouseDriver.PressUnread) or it is still on its way to the core (coming), and
// MaxPressHoldNs have not passed since it was taken in.
bool HoldingInput(std::uint64_t nowNs, bool coming = false);

}  // namespace platform
