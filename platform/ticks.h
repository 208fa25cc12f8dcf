// The tick source's timetable: 1193181 / 11931 ticks a second (about 100.007 Hz), tick n falling
// due n * 11931 / 1193181 seconds after the source started, in exact integer arithmetic.
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

constexpr std::uint64_t TimerClockHz = 1193181;  // the interval timer's input clock
constexpr std::uint64_t TickDivisor = 11931;     // its count per tick
constexpr std::uint64_t NsPerSecond = 1'000'000'000;
constexpr std::uint64_t NsPerMs = 1'000'000;
// A moment that never comes: a stopped source's next tick.
constexpr std::uint64_t NeverNs = std::numeric_limits<std::uint64_t>::max();

// The moment of tick n (n >= 1) after the source started, in nanoseconds, rounded up so that no
// tick is ever early; n is split so that no product overflows, and nothing drifts however far.
constexpr std::uint64_t TickDueNs(std::uint64_t n) {
  constexpr std::uint64_t perTick = TickDivisor * NsPerSecond;  // ns x timer clock, one tick
  const std::uint64_t q = n / TimerClockHz, r = n % TimerClockHz;
  return q * perTick + (r * perTick + TimerClockHz - 1) / TimerClockHz;
}

// After a stall of the host (a suspended machine, a debugger) a clock-driven source delivers at
// most this many ticks late, and goes on from the moment it noticed: a real timer interrupt held
// off loses its ticks rather than bursting them.
constexpr std::uint64_t MaxLateTicks = 10;

// Where a running source stands: when it started on its backend's clock, and how many ticks it
// has delivered since.
struct TickSchedule {
  std::uint64_t StartNs = 0;
  std::uint64_t Delivered = 0;

  void Start(std::uint64_t nowNs) { *this = {nowNs, 0}; }
  std::uint64_t NextDueNs() const { return StartNs + TickDueNs(Delivered + 1); }
  // "It is now nowNs": the number of ticks to deliver, counted as delivered. All the ticks due,
  // unless the next but one is more than MaxLateTicks overdue: then one tick, and the schedule
  // starts again from now.
  std::uint64_t TakeDue(std::uint64_t nowNs) {
    if (nowNs < NextDueNs()) return 0;
    const std::uint64_t following = StartNs + TickDueNs(Delivered + 2);
    if (nowNs > following && nowNs - following > TickDueNs(MaxLateTicks)) {
      Start(nowNs);
      return 1;
    }
    std::uint64_t n = 1;
    while (StartNs + TickDueNs(Delivered + n + 1) <= nowNs) ++n;
    Delivered += n;
    return n;
  }
};

}  // namespace platform
