// The page's game clock stops while the tab is hidden: no burst of ticks after it, no time lost.
#include "platform/web/clock.h"

#include <gtest/gtest.h>

#include "platform/ticks.h"

namespace {

using platform::web::PausableClock;

constexpr std::uint64_t kMs = 1'000'000;

// The ticks a source started at game time 0 has delivered by game time t.
std::uint64_t TicksBy(std::uint64_t t) {
  std::uint64_t n = 0;
  while (platform::TickDueNs(n + 1) <= t) ++n;
  return n;
}

TEST(WebClock, RunsWithThePageFromTheGamesStart) {
  PausableClock clock(5000);
  EXPECT_EQ(clock.NowNs(5000), 0u);
  EXPECT_EQ(clock.NowNs(6250.5), 1250'500'000u);
}

TEST(WebClock, AHiddenTabStopsTheGamesTimeAndAShownOneTakesItUp) {
  PausableClock clock(0);
  EXPECT_EQ(clock.NowNs(2000), 2000 * kMs);
  clock.Hide(2000);
  EXPECT_EQ(clock.NowNs(2000 + 3'600'000), 2000 * kMs) << "an hour in the background";
  clock.Show(2000 + 3'600'000);
  EXPECT_EQ(clock.NowNs(3000 + 3'600'000), 3000 * kMs);
  // The tick source sees three seconds go by, not an hour: 300 ticks, not 360,000.
  EXPECT_EQ(TicksBy(clock.NowNs(3000 + 3'600'000)), 300u);
  // A second stay in the background adds to the first; hiding twice counts once.
  clock.Hide(4'000'000);
  clock.Hide(4'000'500);
  clock.Show(4'001'000);
  EXPECT_EQ(clock.NowNs(4'002'000), (4'002'000 - 3'600'000 - 1000) * kMs);
}

TEST(WebClock, NeverRunsBackWhenTheHiddenTabIsLearntLate) {
  // The game reads the clock at 2005 before it takes in the hide of 2000 from the page's queue.
  PausableClock clock(0);
  EXPECT_EQ(clock.NowNs(2005), 2005 * kMs);
  clock.Hide(2000);
  EXPECT_EQ(clock.NowNs(2010), 2005 * kMs);
  clock.Show(3000);
  EXPECT_EQ(clock.NowNs(3001), 2005 * kMs);
  EXPECT_EQ(clock.NowNs(3010), 2010 * kMs);
}

}  // namespace
