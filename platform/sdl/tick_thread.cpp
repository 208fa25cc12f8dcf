// The desktop's tick source: a thread sleeping to each tick's moment on the steady clock, by the
// machine's one timetable (platform/ticks.h), so that ticks never drift.
#include "platform/sdl/tick_thread.h"

#include <time.h>

#include <cerrno>

#include "platform/ticks.h"

namespace platform::desktop {

namespace {
// The steady clock is the monotonic one, in nanoseconds.
std::uint64_t SteadyNs() {
  return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
}
}  // namespace

void TickThread::Start(void (*handler)()) {
  Stop();
  stop_.store(false);
  thread_ = std::thread([this, handler] { Run(handler); });
}

void TickThread::Stop() {
  nextDue_.store(std::chrono::steady_clock::duration::max().count(), std::memory_order_release);
  if (!thread_.joinable()) return;
  // The thread sees the flag when it wakes for its next tick, at most one tick from now.
  stop_.store(true);
  thread_.join();
}

// A plain absolute sleep on the monotonic clock each tick: one system call a tick, the cheapest
// way for a thread that must wake a hundred times a second for as long as the game runs.
void TickThread::Run(void (*handler)()) {
  TickSchedule schedule;
  schedule.Start(SteadyNs());
  for (;;) {
    const std::uint64_t due = schedule.NextDueNs();
    nextDue_.store(
        std::chrono::steady_clock::rep(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(due))
                .count()),
        std::memory_order_release);
    timespec at{static_cast<time_t>(due / NsPerSecond), static_cast<long>(due % NsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    if (stop_.load()) return;
    for (std::uint64_t n = schedule.TakeDue(SteadyNs()); n > 0; --n) {
      handler();
      count_.fetch_add(1, std::memory_order_acq_rel);
    }
  }
}

}  // namespace platform::desktop
