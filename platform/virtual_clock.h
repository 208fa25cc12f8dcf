// The virtual clock of a backend that keeps time by what the game does rather than by the wall
// clock: every mouse-driver call and key test costs PollStepNs, a delay its milliseconds, and a key
// read with nothing waiting jumps to the next thing that happens. The ticks, the backend's own
// timetable of events and its time limit fire on it in time order. The replay runs on it, and so
// does the desktop while it records a game, so that both move it alike at every call.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/ticks.h"

namespace platform {

// Virtual time that every mouse-driver call and key test costs: small enough that a polling loop
// of one of each makes about 100 passes a tick, large enough that an idle loop soon reaches the
// next event.
constexpr std::uint64_t PollStepNs = 50'000;

// The time of day, in hundredths since midnight, startHundredths at virtual moment 0 and running
// with the clock.
std::uint32_t VirtualTimeOfDay(std::uint32_t startHundredths, std::uint64_t nowNs);

class VirtualClock {
 public:
  virtual ~VirtualClock() = default;

  std::uint64_t ClockNs() const { return now_; }
  // A mouse-driver call or a key test.
  void Step() { AdvanceTo(now_ + PollStepNs); }
  // A plain delay.
  void Wait(std::uint16_t ms) { AdvanceTo(now_ + std::uint64_t(ms) * NsPerMs); }
  // Where a key read that finds no key waiting goes: the next event, or the time limit (NeverNs
  // when there is neither).
  std::uint64_t NextMomentNs() const { return std::min(NextEventNs(), limitNs_); }
  // The ticks started or stopped, or the timetable changed: the next moment is worked out again.
  void Rethink() { dueNs_ = 0; }

  // Moves the clock on to t, firing on the way, in time order, the ticks, the events and the time
  // limit that fall due; never moves it back. At one moment the tick comes first, then the events
  // in their order, then the limit.
  void AdvanceTo(std::uint64_t t) {
    // Most calls only move the clock: nothing falls due before dueNs_.
    if (t < dueNs_) {
      now_ = std::max(now_, t);
      return;
    }
    AdvanceThrough(t);
  }

 protected:
  explicit VirtualClock(std::uint64_t limitNs) : limitNs_(limitNs) {}

  // The timetable: when its next event falls due (NeverNs: none left), and firing it (taken off
  // the timetable before it runs, so that an event that never returns is not fired twice).
  virtual std::uint64_t NextEventNs() const = 0;
  virtual void FireNextEvent() = 0;
  // The time limit is reached (it is then gone, so that a shut-down that waits does not reach it
  // twice).
  [[noreturn]] virtual void TimeLimit() = 0;

 private:
  void AdvanceThrough(std::uint64_t t);

  std::uint64_t now_ = 0;
  std::uint64_t limitNs_;
  // The earliest of the next tick, the next event and the limit, as last worked out (0: work it
  // out again).
  std::uint64_t dueNs_ = 0;
};

}  // namespace platform
