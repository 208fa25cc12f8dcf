// Exact time: counts the ticks the desktop delivers against the machine's clocks for a minute. The
// desktop sleeps until the next tick falls due and then delivers what the schedule says is due,
// as this loop does.
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ticks.h"

namespace {

constexpr double TimerClock = 1193181.0;  // the interval timer's input clock, Hz
constexpr double TickDivisor = 11931.0;
constexpr double TickHz = TimerClock / TickDivisor;  // 100.0068 ticks a second

std::int64_t ticks = 0;

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void SleepUntil(double monotonicSeconds) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(monotonicSeconds);
  ts.tv_nsec = static_cast<long>((monotonicSeconds - double(ts.tv_sec)) * 1e9);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

struct Sample {
  double at;     // seconds since the start, steady clock
  double atRaw;  // the same on the clock that no time adjustment slews
  std::int64_t count;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60, interval = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0)
      seconds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--interval") == 0)
      interval = std::atoi(argv[i + 1]);
  }
  if (seconds <= 0 || interval <= 0) {
    std::fputs("usage: tick_exactness [--seconds 60] [--interval 10]\n", stderr);
    return 64;
  }

  std::printf("tick source: %.4f Hz expected (1193181 / 11931); %d s, a sample every %d s\n", TickHz, seconds,
              interval);
  platform::TickSchedule schedule;
  const double start = Seconds(CLOCK_MONOTONIC);
  const double startRaw = Seconds(CLOCK_MONOTONIC_RAW);
  schedule.Start(0);
  auto nowNs = [&] { return std::uint64_t((Seconds(CLOCK_MONOTONIC) - start) * 1e9); };

  std::vector<Sample> samples;
  for (int t = interval; t <= seconds; t += interval) {
    const std::uint64_t sampleNs = std::uint64_t(t) * 1'000'000'000u;
    for (std::uint64_t due = schedule.NextDueNs(); due <= sampleNs; due = schedule.NextDueNs()) {
      SleepUntil(start + double(due) * 1e-9);
      ticks += std::int64_t(schedule.TakeDue(nowNs()));
    }
    SleepUntil(start + t);
    ticks += std::int64_t(schedule.TakeDue(nowNs()));
    samples.push_back({Seconds(CLOCK_MONOTONIC) - start, Seconds(CLOCK_MONOTONIC_RAW) - startRaw, ticks});
  }

  std::printf("%8s %8s %10s %8s %10s\n", "seconds", "ticks", "expected", "off", "off (raw)");
  for (const Sample& s : samples) {
    std::printf("%8.3f %8lld %10.1f %+8.1f %+10.1f\n", s.at, static_cast<long long>(s.count), s.at * TickHz,
                double(s.count) - s.at * TickHz, double(s.count) - s.atRaw * TickHz);
  }
  if (samples.empty()) return 0;
  const Sample& first = samples.front();
  const Sample& last = samples.back();
  const double off = double(last.count) - last.at * TickHz;
  const double firstOff = double(first.count) - first.at * TickHz;
  // A tick that is due exactly at a sample may land on either side of it: a count is exact
  // within 1 of the expected value; drift is how the offset moves from the first sample on.
  std::printf(
      "after %.0f s: %lld ticks against %.1f expected, off by %+.1f; drift from %.0f s to %.0f s: %+.1f "
      "ticks\n",
      last.at, static_cast<long long>(last.count), last.at * TickHz, off, first.at, last.at, off - firstOff);
  std::puts("(a count is whole and a tick lands a little after its deadline: an exact source reads -1 to 0)");
  std::printf("goal: within 2 of %.1f and no drift: %s\n", double(seconds) * TickHz,
              std::fabs(off) <= 2.0 && std::fabs(off - firstOff) <= 2.0 ? "met" : "NOT met");
  return 0;
}
