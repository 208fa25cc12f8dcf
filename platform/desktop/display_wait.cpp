// The display wait, on the display connection or in SDL.
#include "platform/desktop/display_wait.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <ctime>

namespace platform::desktop {

bool DisplayWait::HostEventsPending() const {
  if (!x11_.Attached()) return true;  // another display system: SDL looks itself
  if (x11_.Queued()) return true;
  pollfd p{x11_.Fd(), POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

int DisplayWait::Sleep(std::uint64_t ns) const {
  const timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  if (!windowOpen_) {
    nanosleep(&ts, nullptr);
    return 0;
  }
  if (x11_.Attached()) {
    if (!quiet_ && x11_.Queued()) return 1;
    pollfd p{x11_.Fd(), POLLIN, 0};
    return ppoll(&p, 1, &ts, nullptr);  // one descriptor: 1, 0, or -1 for a signal
  }
  // Whole milliseconds, rounded up: waking a little after a tick is harmless, before it is not.
  const std::uint64_t ms = std::min<std::uint64_t>((ns + 999'999) / 1'000'000, 1000);
  return SDL_WaitEventTimeout(nullptr, int(ms)) != 0 ? 1 : 0;
}

bool DisplayWait::WaitForEvent(std::uint64_t nowNs, std::uint64_t untilNs) {
  if (untilNs <= nowNs) return true;
  if (windowOpen_ && !quiet_ && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  const int slept = Sleep(untilNs - nowNs);
  // Only Xlib reads the X connection: a sleep on it that ran out leaves nothing queued.
  quiet_ = x11_.Attached() && slept == 0;
  return slept > 0;
}

}  // namespace platform::desktop
