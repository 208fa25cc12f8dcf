// The press held until the game has looked at it.
#include "platform/press_hold.h"

#include "platform/mouse_driver.h"

namespace platform {

PressHold pressHold;

void PressTaken(std::uint64_t nowNs) { pressHold.PressedAtNs = nowNs; }

bool HoldingInput(std::uint64_t nowNs, bool coming) {
  return (mouseDriver.PressUnread || coming) && nowNs < pressHold.PressedAtNs + MaxPressHoldNs;
}

}  // namespace platform
