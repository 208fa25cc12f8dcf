// The tick timer: the 100 Hz counters SubTicks, Ticks and SecondsLeft, and their periodic source.
#include "services/tick_timer.h"

#include <algorithm>

#include "platform/platform.h"

namespace binora::services {

TickState tick;

void TickState::Reset() {
  SubTicks = 0;
  Ticks = 0;
  SecondsLeft = 0;
  Installed = false;
}

void InstallTickTimer() {
  tick.SubTicks = 0;
  tick.Ticks = 0;
  tick.Installed = true;
  platform::StartTicks(&TickHandler);
}

void RemoveTickTimer() {
  // Every way out calls this, some of them twice (a break during a shut-down); stop only once.
  if (!tick.Installed) return;
  platform::StopTicks();
  tick.Installed = false;
}

void TickHandler() {
  std::int16_t sub = static_cast<std::int16_t>(tick.SubTicks + 1);
  ++tick.Ticks;
  if (sub >= 100) {
    sub = 0;
    --tick.SecondsLeft;
  }
  tick.SubTicks = sub;
}

std::uint32_t TicksToNextSecond() { return std::uint32_t(std::max(1, TickRate - int(tick.SubTicks))); }

std::uint32_t TicksUntilTicksReads(std::int16_t value) {
  return std::uint16_t(std::uint16_t(value) - std::uint16_t(tick.Ticks));
}

}  // namespace binora::services
