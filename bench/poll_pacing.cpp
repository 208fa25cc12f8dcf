// What pacing an idle polling loop by a fixed gap costs: CPU of one thread whose every poll
// sleeps until the gap since the previous one has passed, and which compares the picture (64,000
// bytes) with the one last shown once a millisecond. The desktop paced its polls so at first;
// the figures show why it now sleeps to the next tick instead (docs/performance.md).
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::int64_t Now(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void SleepUntil(std::int64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::vector<std::uint8_t> frame(64000, 7), shown(64000, 7);
  std::printf("%10s %12s %14s %10s\n", "gap (us)", "polls/s", "passes/tick*", "CPU %");
  for (int gapUs : {250, 500, 1000, 2000, 3000, 5000}) {
    const std::int64_t gap = std::int64_t(gapUs) * 1000;
    const std::int64_t start = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
    std::int64_t last = start, lastService = start, polls = 0, same = 0;
    while (last - start < std::int64_t(seconds * 1e9)) {
      std::int64_t now = Now(CLOCK_MONOTONIC);
      if (now - last < gap) {
        SleepUntil(last + gap);
        now = Now(CLOCK_MONOTONIC);
      }
      last = now;
      ++polls;
      if (now - lastService >= 1'000'000) {
        lastService = now;
        same += std::memcmp(frame.data(), shown.data(), frame.size()) == 0;
      }
    }
    const double wall = double(last - start) / 1e9;
    const double cpu = double(Now(CLOCK_THREAD_CPUTIME_ID) - cpu0) / 1e9;
    // A game loop makes about two driver calls a pass (the mouse poll and the key test).
    std::printf("%10d %12.0f %14.1f %10.2f\n", gapUs, double(polls) / wall,
                double(polls) / wall / 100.0 / 2.0, 100.0 * cpu / wall);
    if (same == 0) std::puts("(the frames differed)");
  }
  std::puts("* at two polls a pass; a loop must make at least one pass a tick (100 a second)");
  return 0;
}
