// The quiet wake: the waiting loop's next tick of change, and the ticks delivered around it.
#include "platform/quiet_wake.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/platform.h"

namespace platform {

QuietWake quietWake;

namespace {

void Say(std::uint64_t untilTick) {
  quietWake.UntilTick = untilTick;
  quietWake.ScheduleStartNs = tickSource.Schedule.StartNs;
  quietWake.InputsAt = quietWake.Inputs;
}

}  // namespace

void NextChangeInTicks(std::uint32_t ticks) {
  // The next tick is what every backend wakes for anyway.
  Say(tickSource.Handler && ticks > 1 ? tickSource.Schedule.Delivered + ticks : 0);
}

void NoChangeUntilInput() { Say(tickSource.Handler ? QuietWake::UntilInput : 0); }

bool QuietWakeHolds() {
  const QuietWake& q = quietWake;
  return q.UntilTick != 0 && tickSource.Handler && q.ScheduleStartNs == tickSource.Schedule.StartNs &&
         q.InputsAt == q.Inputs && tickSource.Schedule.Delivered < q.UntilTick;
}

std::uint64_t QuietWakeDueNs(std::uint64_t nowNs) {
  const std::uint64_t next = NextTickDueNs();
  if (next == NeverNs || !QuietWakeHolds()) return next;
  if (quietWake.UntilTick == QuietWake::UntilInput) return std::max(next, nowNs + LongestQuietSleepNs);
  return tickSource.Schedule.StartNs + TickDueNs(quietWake.UntilTick);
}

std::uint64_t DeliverTicksQuietly(std::uint64_t nowNs) {
  if (!QuietWakeHolds()) return DeliverTicksDue(nowNs);
  std::uint64_t n = 0;
  while (tickSource.Handler && tickSource.Schedule.Delivered < quietWake.UntilTick &&
         NextTickDueNs() <= nowNs) {
    DeliverNextTick();
    ++n;
  }
  return n;
}

}  // namespace platform
