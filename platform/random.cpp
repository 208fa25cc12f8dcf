// The program's one pseudo-random generator: a 32-bit linear congruential generator.
#include <cstdint>

#include "platform/platform.h"

namespace platform {

namespace {
// state' = state * 1664525 + 1013904223 (mod 2^32): full period, and cheap. Its low bits are weak,
// so Random(n) takes its value from the high bits by a multiply-high instead of a remainder, which
// also keeps every result equally likely to within n / 2^32.
std::uint32_t randomState = 1;
}  // namespace

void SeedRandom(std::uint32_t seed) { randomState = seed; }

void Randomize() { SeedRandom(TimeOfDayHundredths()); }

std::uint16_t Random(std::uint16_t n) {
  randomState = randomState * 1664525u + 1013904223u;
  return static_cast<std::uint16_t>((std::uint64_t(randomState) * n) >> 32);
}

}  // namespace platform
