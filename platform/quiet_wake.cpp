// The quiet wake: the waiting loop's next tick of change, and the ticks delivered around it.
#include "platform/quiet_wake.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/platform.h"

namespace platform {

QuietWake quietWake;

namespace {

// The word as a pass says it now.
QuietWake::Word Now(std::uint64_t untilTick) {
  return {untilTick,        tickSource.Schedule.StartNs, quietWake.Inputs,
          quietWake.Writes, display.DacVersion,          console.Version};
}

void Say(std::uint64_t untilTick) {
  const QuietWake::Word word = Now(untilTick);
  quietWake.Repeated = untilTick != 0 && word == quietWake.Last;
  quietWake.Last = word;
}

}  // namespace

void NextChangeInTicks(std::uint32_t ticks) {
  // The next tick is what every backend wakes for anyway.
  Say(tickSource.Handler && ticks > 1 ? tickSource.Schedule.Delivered + ticks : 0);
}

void NoChangeUntilInput() { Say(tickSource.Handler ? QuietWake::UntilInput : 0); }

bool QuietWakeHolds() {
  const QuietWake& q = quietWake;
  return q.Repeated && tickSource.Handler && q.Last == Now(q.Last.UntilTick) &&
         tickSource.Schedule.Delivered < q.Last.UntilTick;
}

bool AnotherPassFirst() {
  QuietWake& q = quietWake;
  const std::uint64_t delivered = tickSource.Schedule.Delivered;
  const bool saidOnce = q.Last.UntilTick != 0 && !q.Repeated;
  if (!saidOnce || !tickSource.Handler || q.Last != Now(q.Last.UntilTick) || q.PassAwaitedAt == delivered)
    return false;
  q.PassAwaitedAt = delivered;
  return true;
}

std::uint64_t QuietWakeDueNs(std::uint64_t nowNs) {
  const std::uint64_t next = NextTickDueNs();
  if (next == NeverNs) return next;
  if (!QuietWakeHolds()) return AnotherPassFirst() ? nowNs : next;
  if (quietWake.Last.UntilTick == QuietWake::UntilInput) return std::max(next, nowNs + LongestQuietSleepNs);
  return tickSource.Schedule.StartNs + TickDueNs(quietWake.Last.UntilTick);
}

std::uint64_t DeliverTicksQuietly(std::uint64_t nowNs) {
  if (!QuietWakeHolds()) return DeliverTicksDue(nowNs);
  std::uint64_t n = 0;
  while (tickSource.Handler && tickSource.Schedule.Delivered < quietWake.Last.UntilTick &&
         NextTickDueNs() <= nowNs) {
    DeliverNextTick();
    ++n;
  }
  return n;
}

}  // namespace platform
