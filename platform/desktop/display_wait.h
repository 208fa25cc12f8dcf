// The display wait: an idle game sleeps until the moment it needs next, less when the display has
// something for SDL to read or a signal (a break) comes; on X11 on the display connection itself,
// to the nanosecond.
#pragma once

#include <cstdint>

#include "platform/desktop/x11_link.h"

namespace platform::desktop {

class DisplayWait {
 public:
  explicit DisplayWait(const X11Link& x11) : x11_(x11) {}

  // Whether there is a window to wait on (without one the waits are plain sleeps).
  void WindowOpen(bool open) { windowOpen_ = open; }
  // Nothing can be waiting from the display: the last sleep on its connection ran out with SDL's
  // queue and Xlib's empty, and neither has been called since (only they read the connection).
  // An idle wake then calls neither, and touches no more than the game and the clock. Whatever
  // else calls SDL or Xlib stirs it.
  bool Quiet() const { return quiet_; }
  void Stir() { quiet_ = false; }
  // Whether the display connection has something for SDL to read: without it SDL is not asked to
  // look (each look is a round of system calls into the display library).
  bool HostEventsPending() const;
  // Sleeps for ns at most, less when the display has something for SDL to read or a signal
  // comes. 0: the sleep ran out, 1: something may be waiting, -1: a signal cut it short.
  int Sleep(std::uint64_t ns) const;
  // Sleeps from nowNs until untilNs (on the same clock) or an event, whichever comes first; true
  // when an event may be waiting.
  bool WaitForEvent(std::uint64_t nowNs, std::uint64_t untilNs);

 private:
  const X11Link& x11_;
  bool windowOpen_ = false;
  bool quiet_ = false;
};

}  // namespace platform::desktop
