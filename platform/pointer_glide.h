// The pointer's way under a gamepad's stick or d-pad held for a while: whole screen pixels, faster
// the longer it is held, the fractions kept for the next step. Plain arithmetic, shared by the
// desktop's and the browser's gamepads.
#pragma once

#include <cstdint>

namespace platform {

class PointerGlide {
 public:
  // Stick deflection below this (of 32767) counts as the stick at rest.
  static constexpr int DeadZone = 8000;
  // Pixels a second at full deflection, at first and after AccelerationNs held.
  static constexpr double StartSpeed = 60, TopSpeed = 300;
  static constexpr std::uint64_t AccelerationNs = 1'000'000'000;
  // A step after a longer gap (the game away, a stall) moves no further than this much time.
  static constexpr std::uint64_t LongestStepNs = 100'000'000;

  // The move for dtNs with the stick at (x, y), each -32768..32767 (the d-pad held is full
  // deflection); held time starts again when the stick comes back to rest.
  void Step(std::uint64_t dtNs, int x, int y, int& dx, int& dy);

 private:
  std::uint64_t heldNs_ = 0;
  double restX_ = 0, restY_ = 0;
};

}  // namespace platform
