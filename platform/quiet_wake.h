// The quiet wake: a loop of the game that waits for input tells the machine the next tick at which
// something it reads can change (NextChangeInTicks, NoChangeUntilInput in platform/platform.h).
// A backend on the host's clock then sleeps until that tick or the first input instead of waking
// at every tick, and delivers the ticks it slept through when it wakes, in order and all of them,
// so that the game sees at every poll what it would have seen polling all along.
#pragma once

#include <cstdint>

namespace platform {

// What the waiting loops said, and what it holds against. A word holds once two passes in a row
// said it with nothing in between: no input, no write to the picture, the palette or the text
// screen, the same tick source. A pass that still had something to do (a button to light, a key
// read at its end to obey) changes something before it says the word again, so only a loop at
// rest is slept through; any change after that undoes the word too.
struct QuietWake {
  static constexpr std::uint64_t UntilInput = ~std::uint64_t(0);

  // What a pass said: the count of ticks delivered (TickSchedule::Delivered) before which
  // nothing the loop reads changes, or UntilInput, or 0 (nothing); and what it was said against:
  // the tick source, and the counts of input, writes, palette and text-screen changes then.
  struct Word {
    std::uint64_t UntilTick = 0;
    std::uint64_t ScheduleStartNs = 0;
    std::uint64_t Inputs = 0, Writes = 0, DacVersion = 0, ConsoleVersion = 0;
    bool operator==(const Word&) const = default;
  };
  Word Last;              // said by the last pass
  bool Repeated = false;  // and by the pass before it alike
  // A word said once (not Repeated), by a pass that changed something: its next pass, which may
  // say it again at rest, comes before a sleep (once a tick, so that a loop busy at every pass
  // still sleeps). The tick count when that was last granted:
  std::uint64_t PassAwaitedAt = ~std::uint64_t(0);
  // Input events taken in by the core (keys, pointer moves, buttons), counted by InputCame, and
  // writes to the picture the game reported, counted by PictureWritten.
  std::uint64_t Inputs = 0;
  std::uint64_t Writes = 0;

  void Reset() { *this = QuietWake{}; }
};
extern QuietWake quietWake;

// The longest sleep of a loop that waits for input alone: a backend looks at its host at least
// this often all the same.
constexpr std::uint64_t LongestQuietSleepNs = 1'000'000'000;

// The core took in input, or the game wrote to the picture: what the waiting loop said no longer
// holds.
inline void InputCame() { ++quietWake.Inputs; }
inline void PictureWritten() { ++quietWake.Writes; }

// Whether what the loop said holds: said alike by its last two passes, nothing changed since, the
// ticks running and its tick not yet delivered.
bool QuietWakeHolds();

// When a backend on its own clock that has nothing to do must wake at the latest, it being nowNs:
// the next tick's moment, or the moment of the tick the waiting loop named, or nowNs +
// LongestQuietSleepNs when it waits for input alone; NeverNs while the ticks are stopped; nowNs
// (no sleep) when AnotherPassFirst.
std::uint64_t QuietWakeDueNs(std::uint64_t nowNs);

// Whether a backend about to sleep lets the game run first: a pass said a word once after changing
// something, and its next pass has not come yet. Granted once a tick; true grants it.
bool AnotherPassFirst();

// Delivers the ticks due at nowNs, as DeliverTicksDue does (machine.h), except that while what the
// loop said holds, the ticks up to the one it named are all delivered, however many fell due while
// the backend slept (a sleep it was allowed, not a stall), and none past it: the loop sees that
// tick before the next one. Returns how many.
std::uint64_t DeliverTicksQuietly(std::uint64_t nowNs);

}  // namespace platform
