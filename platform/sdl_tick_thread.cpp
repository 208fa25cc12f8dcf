// The desktop's tick source: absolute deadlines on the steady clock, so that ticks never drift.
#include "platform/sdl_tick_thread.h"

#include <time.h>

#include <cerrno>
#include <chrono>

namespace platform::desktop {

namespace {
constexpr std::int64_t kTimerClock = 1193181;  // the interval timer's input clock, Hz
constexpr std::int64_t kTickDivisor = 11931;
// After a stall (a suspended machine, a debugger) the ticks missed beyond this are dropped rather
// than delivered in a burst, as a real timer interrupt held off would lose them.
constexpr std::int64_t kMaxLateTicks = 10;

std::chrono::steady_clock::duration TickTime(std::int64_t n) {
  // n * 11931 / 1193181 s, in nanoseconds; split so that the product never overflows.
  constexpr std::uint64_t perTick = std::uint64_t(kTickDivisor) * 1'000'000'000;  // ns x timer clock
  std::uint64_t q = std::uint64_t(n) / kTimerClock, r = std::uint64_t(n) % kTimerClock;
  return std::chrono::nanoseconds(std::int64_t(q * perTick + r * perTick / kTimerClock));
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
  auto start = std::chrono::steady_clock::now();
  std::int64_t n = 1;
  for (;;) {
    auto due = start + TickTime(n);
    nextDue_.store(due.time_since_epoch().count(), std::memory_order_release);
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
    timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    if (stop_.load()) return;
    handler();
    count_.fetch_add(1, std::memory_order_acq_rel);
    ++n;
    auto now = std::chrono::steady_clock::now();
    if (now - (start + TickTime(n)) > TickTime(kMaxLateTicks)) {
      start = now;
      n = 1;
    }
  }
}

}  // namespace platform::desktop
