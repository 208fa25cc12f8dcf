// The pointer's glide under a held stick.
#include "platform/pointer_glide.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// A stick's axis past the dead zone, as -1..1, scaled from the dead zone's edge.
double Deflection(int v) {
  const int magnitude = std::min(std::abs(v), 32767);
  if (magnitude < PointerGlide::DeadZone) return 0;
  const double d = double(magnitude - PointerGlide::DeadZone) / (32767 - PointerGlide::DeadZone);
  return v < 0 ? -d : d;
}

}  // namespace

void PointerGlide::Step(std::uint64_t dtNs, int x, int y, int& dx, int& dy) {
  dtNs = std::min(dtNs, LongestStepNs);
  const double fx = Deflection(x), fy = Deflection(y);
  dx = dy = 0;
  if (fx == 0 && fy == 0) {
    heldNs_ = 0;
    restX_ = restY_ = 0;
    return;
  }
  heldNs_ = std::min(heldNs_ + dtNs, AccelerationNs);
  const double speed = StartSpeed + (TopSpeed - StartSpeed) * double(heldNs_) / double(AccelerationNs);
  const double seconds = double(dtNs) / 1e9;
  restX_ += fx * speed * seconds;
  restY_ += fy * speed * seconds;
  dx = int(std::trunc(restX_));
  dy = int(std::trunc(restY_));
  restX_ -= dx;
  restY_ -= dy;
}

}  // namespace platform
