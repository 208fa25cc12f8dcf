// The page's game clock, paused while the tab is hidden.
#include "platform/web/clock.h"

#include <algorithm>

namespace platform::web {

void PausableClock::Hide(double t) {
  if (hidden_) return;
  hidden_ = true;
  hiddenAt_ = t;
}

void PausableClock::Show(double t) {
  if (!hidden_) return;
  hidden_ = false;
  pausedMs_ += std::max(0.0, t - hiddenAt_);
}

std::uint64_t PausableClock::NowNs(double t) {
  if (hidden_) t = std::min(t, hiddenAt_);
  const double ms = std::max(0.0, t - startMs_ - pausedMs_);
  last_ = std::max(last_, static_cast<std::uint64_t>(ms * 1e6));
  return last_;
}

}  // namespace platform::web
