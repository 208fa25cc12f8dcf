// The virtual clock: the ticks, a backend's events and its time limit in time order.
#include "platform/virtual_clock.h"

#include "platform/machine.h"

namespace platform {

namespace {
constexpr std::uint32_t HundredthsPerDay = 24u * 3600u * 100u;
}  // namespace

std::uint32_t VirtualTimeOfDay(std::uint32_t startHundredths, std::uint64_t nowNs) {
  return std::uint32_t((startHundredths + nowNs / (10 * NsPerMs)) % HundredthsPerDay);
}

void VirtualClock::AdvanceThrough(std::uint64_t t) {
  for (;;) {
    const std::uint64_t tick = NextTickDueNs(), event = NextEventNs();
    const std::uint64_t due = std::min({tick, event, limitNs_});
    dueNs_ = due;
    if (due > t) break;
    dueNs_ = 0;  // whatever fires may start or stop the ticks, add events, or end the limit
    now_ = std::max(now_, due);
    if (due == tick) {
      DeliverNextTick();
    } else if (due == event) {
      FireNextEvent();
    } else {
      limitNs_ = NeverNs;
      TimeLimit();
    }
  }
  now_ = std::max(now_, t);
}

}  // namespace platform
