// The tick timer: the 100 Hz counters SubTicks, Ticks and SecondsLeft, and their periodic source.
#include "services/tick_timer.h"

#include "platform/platform.h"

namespace binora {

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

}  // namespace binora
