// The tick timer: 100 ticks a second counted into SubTicks, Ticks and SecondsLeft.
#pragma once

#include <cstdint>

#include "platform/ticks.h"

namespace binora::services {

constexpr int TickRate = 100;
// The platform's periodic source keeps the timetable of the interval timer at this rate.
static_assert(platform::TimerClockHz / platform::TickDivisor == TickRate);

struct TickState {
  // Shared with the screens. The handler runs on the game's own thread, from the platform's polls
  // and waits, never between two steps of the game's code: plain words suffice.
  std::int16_t SubTicks = 0;
  std::int16_t Ticks = 0;
  std::int16_t SecondsLeft = 0;
  bool Installed = false;

  void Reset();
};
extern TickState tick;

// Resets SubTicks and Ticks and starts the periodic source, TickRate ticks a second.
void InstallTickTimer();
// Stops the periodic source; when it returns, no tick runs any more.
void RemoveTickTimer();
// One tick: the counter rules. Called by the periodic source, never by the game itself.
void TickHandler();

// For the waiting loops' next change (platform::NextChangeInTicks): the ticks until the handler
// next counts SecondsLeft down (1 to 100), and until Ticks next reads value (it counts up, and wraps).
std::uint32_t TicksToNextSecond();
std::uint32_t TicksUntilTicksReads(std::int16_t value);

}  // namespace binora::services
