// The quiet wake: a loop of the game that waits for input tells the machine the next tick at which
// something it reads can change (NextChangeInTicks, NoChangeUntilInput in platform/platform.h).
// A backend on the host's clock then sleeps until that tick or the first input instead of waking
// at every tick, and delivers the ticks it slept through when it wakes, in order and all of them,
// so that the game sees at every poll what it would have seen polling all along.
#pragma once

#include <cstdint>

namespace platform {

// What the waiting loop said last, and what it holds against: the tick schedule it counted on and
// the count of input events the core had taken in then (any input since makes it void).
struct QuietWake {
  static constexpr std::uint64_t UntilInput = ~std::uint64_t(0);

  // The count of ticks delivered (TickSchedule::Delivered) before which nothing the loop reads
  // changes, or UntilInput; 0: nothing said.
  std::uint64_t UntilTick = 0;
  std::uint64_t ScheduleStartNs = 0;
  std::uint64_t InputsAt = 0;
  // Input events taken in by the core (keys, pointer moves, buttons), counted by InputCame.
  std::uint64_t Inputs = 0;

  void Reset() { *this = QuietWake{}; }
};
extern QuietWake quietWake;

// The longest sleep of a loop that waits for input alone: a backend looks at its host at least
// this often all the same.
constexpr std::uint64_t LongestQuietSleepNs = 1'000'000'000;

// The core took in input: what the waiting loop said no longer holds.
inline void InputCame() { ++quietWake.Inputs; }

// Whether what the loop said still holds: said since the ticks started, no input since, and its
// tick not yet delivered.
bool QuietWakeHolds();

// When a backend on its own clock that has nothing to do must wake at the latest, it being nowNs:
// the next tick's moment, or the moment of the tick the waiting loop named, or nowNs +
// LongestQuietSleepNs when it waits for input alone; NeverNs while the ticks are stopped.
std::uint64_t QuietWakeDueNs(std::uint64_t nowNs);

// Delivers the ticks due at nowNs, as DeliverTicksDue does (machine.h), except that while what the
// loop said holds, the ticks up to the one it named are all delivered, however many fell due while
// the backend slept (a sleep it was allowed, not a stall), and none past it: the loop sees that
// tick before the next one. Returns how many.
std::uint64_t DeliverTicksQuietly(std::uint64_t nowNs);

}  // namespace platform
