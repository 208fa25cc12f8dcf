// The mouse as the machine keeps it: the buttons and position the hardware reports, the releases
// of the left button counted since they were last asked for, and the driver's own state (the
// pointer's visibility counter and the last release it reported).
#pragma once

#include <cstdint>

#include "platform/screen_size.h"

namespace platform {

// Mouse buttons as the driver reports them.
constexpr std::uint16_t ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4;

struct MouseDriverState {
  // The hardware: whether there is a mouse at all, the buttons held and where the pointer is, in
  // driver units (0..639 across, 0..199 down).
  bool Present = true;
  std::uint16_t Buttons = 0;
  std::uint16_t X = MouseCentreX, Y = MouseCentreY;
  // Left-button releases since function 6 last asked, and where the last of them happened.
  std::uint16_t ReleaseCount = 0;
  std::uint16_t ReleaseX = 0, ReleaseY = 0;
  // A press that no call of the driver has reported yet (a backend may hold later events back
  // until it has been, so that even the shortest click is seen).
  bool PressUnread = false;

  // The driver: the pointer is drawn exactly while this is 0; a reset leaves it at -1 (hidden).
  int PointerCounter = -1;
  bool PointerShown = false;
  // Where the last left release the driver reported happened (driver units); function 6
  // answers with it again when no release came since.
  std::uint16_t LastReleaseX = 0, LastReleaseY = 0;

  void Reset() { *this = MouseDriverState{}; }
};
extern MouseDriverState mouseDriver;

}  // namespace platform
