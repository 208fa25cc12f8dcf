// The mouse driver's own state: the pointer's visibility counter and the last left release.
#pragma once

#include <cstdint>

namespace platform {

struct MouseDriverState {
  // The pointer is drawn exactly while this is 0; a reset leaves it at -1 (hidden).
  int PointerCounter = -1;
  // Where the last left release the driver reported happened (driver units); function 6
  // answers with it again when no release came since.
  std::uint16_t LastReleaseX = 0, LastReleaseY = 0;

  void Reset() { *this = MouseDriverState{}; }
};
extern MouseDriverState mouseDriver;

constexpr std::uint16_t MouseMaxX = 639;  // half pixels across the 320-pixel screen
constexpr std::uint16_t MouseMaxY = 199;

}  // namespace platform
