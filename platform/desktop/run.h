// How the game's time runs on the desktop: live, on the host's clock (platform/desktop/live_run.h),
// or recorded, on a replay script's virtual clock (platform/desktop/recorded_run.h). What differs
// between the two goes through this one seam, the player's input first: the window's events go to
// the run's sink, which is the machine itself or the recorder in front of it.
#pragma once

#include <cstdint>

#include "platform/input_feed.h"

namespace platform::desktop {

// What a run needs of the desktop's window.
class RunHost {
 public:
  // The desktop's own clock: the host's monotonic clock, less the time the player was away.
  virtual std::uint64_t WallNs() = 0;
  // Looks at the window's events (at most every kPumpIntervalNs unless forced) and presents the
  // picture when it changed.
  virtual void Service(bool force) = 0;
  // Sleeps until the machine's clock reads untilNs or the window has an event; true when an event
  // may be waiting.
  virtual bool WaitForEvent(std::uint64_t untilNs) = 0;
  // The moment an idle wait ends: the next tick, a picture that waits for the next display frame,
  // or the longest idle sleep.
  virtual std::uint64_t IdleDeadline() = 0;
  // Sleeps for ns at most, less when the window has an event or a signal comes.
  virtual void SleepOnWindow(std::uint64_t ns) = 0;
  // The window's events handled so far.
  virtual std::uint32_t EventsHandled() = 0;

 protected:
  ~RunHost() = default;
};

class Run {
 public:
  virtual ~Run() = default;

  // Where the window's input goes.
  virtual InputSink& Input() = 0;
  // The machine's clock and time of day.
  virtual std::uint64_t NowNs() = 0;
  virtual std::uint32_t TimeOfDay() = 0;
  // The game's calls (platform::Backend's Poll, TakeInput, WaitForInput, Delay).
  virtual void Poll() = 0;
  virtual void TakeInput() = 0;
  virtual void WaitForInput() = 0;
  virtual void Delay(std::uint16_t ms) = 0;
  // The tick source started or stops.
  virtual void TicksChanged() = 0;
  // A press on its way to the game: the window's events behind it wait.
  virtual bool PressComing() const = 0;
  // A break or a close on its way to the game: the machine neither sleeps nor stands still.
  virtual bool EndComing() const = 0;
  // PrintScreen: a screenshot now, or at the recording's next millisecond.
  virtual void Screenshot() = 0;
  // The process ends.
  virtual void Finish() = 0;
};

}  // namespace platform::desktop
