// The desktop's tick thread beside the main line, as the game runs them: the thread counts ticks
// into the shared counters while the main line watches them, and later saves, stores and restores
// them as the menu does around its actions. Run under the thread sanitizer with the label threads.
#include "platform/sdl/tick_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "services/reset.h"
#include "services/tick_timer.h"

namespace binora {
namespace {

std::atomic<int> g_handled{0};

void CountedTick() {
  TickHandler();
  g_handled.fetch_add(1);
}

TEST(TickThread, CountersAddUpBesideAMainLineThatReadsAndStoresThem) {
  ResetServices();
  tick.TickDivisor = TimerInputClock / TickRate;
  tick.SecondsLeft = 40;
  g_handled = 0;
  platform::desktop::TickThread source;
  source.Start(&CountedTick);

  // A level loop: it only reads, and sees Ticks rise and SecondsLeft fall one at a time.
  std::int16_t ticks = tick.Ticks, seconds = tick.SecondsLeft;
  int secondSteps = 0;
  while (g_handled.load() < 120) {
    const std::int16_t t = tick.Ticks, s = tick.SecondsLeft, sub = tick.SubTicks;
    ASSERT_GE(t, ticks);
    ASSERT_TRUE(s == seconds || s == seconds - 1) << seconds << " -> " << s;
    ASSERT_TRUE(sub >= 0 && sub < 100) << sub;
    secondSteps += s != seconds;
    ticks = t;
    seconds = s;
  }
  EXPECT_GE(secondSteps, 1);

  // The menu: save, store its own values, restore; a tick lost or doubled meanwhile is harmless.
  while (g_handled.load() < 180) {
    const std::int16_t savedTicks = tick.Ticks, savedSeconds = tick.SecondsLeft;
    tick.Ticks = 0;
    tick.SecondsLeft = 5;
    tick.Ticks = savedTicks;
    tick.SecondsLeft = savedSeconds;
  }
  source.Stop();

  // What the handler alone keeps is exact, whatever the main line did to the shared words.
  const int n = g_handled.load();
  EXPECT_EQ(tick.SubTicks, n % 100);
  EXPECT_EQ(tick.ChainedCalls, std::uint32_t(n) * tick.TickDivisor / 65536u);
  EXPECT_EQ(tick.ChainAccumulator, std::int32_t(std::uint32_t(n) * tick.TickDivisor % 65536u));
}

}  // namespace
}  // namespace binora
