// The tick timer: 100 ticks a second counted into SubTicks, Ticks and SecondsLeft.
#pragma once

#include <cstdint>

#include "platform/ticks.h"

namespace binora {

constexpr int TickRate = 100;
// The interval timer's input clock, Hz, as the platform's tick timetable counts it.
constexpr std::uint32_t TimerInputClock = platform::TimerClockHz;

struct TickState {
  // Shared with the screens. The handler runs on the game's own thread, from the platform's polls
  // and waits, never between two steps of the game's code: plain words suffice.
  std::int16_t SubTicks = 0;
  std::int16_t Ticks = 0;
  std::int16_t SecondsLeft = 0;
  // Touched by the handler only.
  std::int32_t ChainAccumulator = 0;
  std::uint32_t TickDivisor = 0;
  // How often the handler would have passed a tick on to the system's own timer handler
  // (18.2 times a second); nothing is chained on this platform, the count is kept for checks.
  std::uint32_t ChainedCalls = 0;
  bool installed = false;

  void Reset();
};
extern TickState tick;

// Resets the counters and starts the periodic source at rate ticks a second.
void InstallTickTimer(int rate);
// Stops the periodic source; when it returns, no tick runs any more.
void RemoveTickTimer();
// One tick: the counter rules. Called by the periodic source, never by the game itself.
void TickHandler();

}  // namespace binora
