// The floor under an idle game: what a process that does nothing but wake a hundred times a
// second (as the desktop does, once a tick) costs on this machine, read from its own run time.
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const int wakes = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (wakes <= 0) {
    std::fputs("usage: wake_cost [WAKES]   (100 a second)\n", stderr);
    return 64;
  }
  const std::int64_t start = NowNs(), period = 10'000'000;
  for (int i = 1; i <= wakes; ++i) {
    const std::int64_t wait = start + i * period - NowNs();
    if (wait <= 0) continue;
    const timespec ts{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
    ppoll(nullptr, 0, &ts, nullptr);
  }
  const double span = double(NowNs() - start);
  long long runNs = 0;
  if (std::FILE* f = std::fopen("/proc/self/schedstat", "r")) {
    if (std::fscanf(f, "%lld", &runNs) != 1) runNs = 0;
    std::fclose(f);
  }
  std::printf("%d wakes in %.2f s: %.1f us of CPU a wake, %.2f %% of one core\n", wakes, span / 1e9,
              double(runNs) / 1e3 / wakes, 100.0 * double(runNs) / span);
  return 0;
}
