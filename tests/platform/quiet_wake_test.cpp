// The quiet wake in the core: when a backend on its own clock may sleep to after what the waiting
// loop said, and which ticks it then delivers.
#include "platform/quiet_wake.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/machine.h"
#include "platform/platform.h"
#include "tests/support/null_backend.h"

namespace {

using platform::LongestQuietSleepNs;
using platform::NeverNs;
using platform::NextTickDueNs;
using platform::QuietWakeDueNs;
using platform::TickDueNs;
using platform::tickSource;

int g_ticks = 0;
void CountTick() { ++g_ticks; }

class QuietWake : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallBackend(std::make_unique<binora::testing::NullBackend>());
    g_ticks = 0;
    platform::StartTicks(CountTick);
    tickSource.Schedule.Start(Start);
  }
  void TearDown() override { platform::InstallBackend(nullptr); }
  // A loop at rest: two passes say the same, with nothing in between.
  static void Rests(std::uint32_t ticks) {
    platform::NextChangeInTicks(ticks);
    platform::NextChangeInTicks(ticks);
  }
  static void RestsUntilInput() {
    platform::NoChangeUntilInput();
    platform::NoChangeUntilInput();
  }
  // The moment of tick n of the running source.
  static std::uint64_t Tick(std::uint64_t n) { return Start + TickDueNs(n); }
  static constexpr std::uint64_t Start = 5'000'000'000;
};

TEST_F(QuietWake, ABackendWakesForTheTickTheLoopNamedAndGetsEveryTickUpToItAndNoneAfter) {
  // Nothing said: the next tick, and a wake long after it is a stall that gets one tick.
  EXPECT_EQ(QuietWakeDueNs(Start), Tick(1));
  EXPECT_EQ(platform::DeliverTicksQuietly(Tick(30)), 1u);
  tickSource.Schedule.Start(Start);
  g_ticks = 0;

  Rests(37);
  EXPECT_EQ(QuietWakeDueNs(Start), Tick(37));
  // A wake before the moment gets the ticks due by then; one late by far more than a stall gets
  // all of them up to the tick named, in order, and then stops there.
  EXPECT_EQ(platform::DeliverTicksQuietly(Tick(20) + 1), 20u);
  EXPECT_EQ(QuietWakeDueNs(Tick(20)), Tick(37));
  EXPECT_EQ(platform::DeliverTicksQuietly(Tick(90)), 17u);
  EXPECT_EQ(g_ticks, 37);
  // Its tick delivered, what the loop said is spent: the next tick again, by the usual rule.
  EXPECT_FALSE(platform::QuietWakeHolds());
  EXPECT_EQ(QuietWakeDueNs(Tick(37)), Tick(38));
  EXPECT_EQ(platform::DeliverTicksQuietly(Tick(40)), 3u);

  // Zero or one more tick is the next tick: nothing to hold.
  Rests(1);
  EXPECT_FALSE(platform::QuietWakeHolds());
  Rests(0);
  EXPECT_FALSE(platform::QuietWakeHolds());
}

TEST_F(QuietWake, APassThatChangedSomethingIsFollowedByItsNextPassBeforeAnySleep) {
  // Said once: the next pass comes first (no sleep), once a tick; then the next tick as usual.
  platform::FrameWritten(0, 1);
  platform::NextChangeInTicks(37);
  EXPECT_EQ(QuietWakeDueNs(Start + 5), Start + 5);
  EXPECT_EQ(QuietWakeDueNs(Start + 6), Tick(1));
  // A loop busy at every pass gets that once a tick, and sleeps to the next tick otherwise.
  platform::FrameWritten(0, 1);
  platform::NextChangeInTicks(37);
  EXPECT_EQ(QuietWakeDueNs(Start + 7), Tick(1));
  EXPECT_EQ(platform::DeliverTicksQuietly(Tick(1)), 1u);
  platform::FrameWritten(0, 1);
  platform::NextChangeInTicks(36);
  EXPECT_EQ(QuietWakeDueNs(Tick(1)), Tick(1));
  // Its next pass at rest says it again: the sleep runs to the tick named.
  platform::NextChangeInTicks(36);
  EXPECT_EQ(QuietWakeDueNs(Tick(1)), Tick(37));
}

TEST_F(QuietWake, ALoopThatWaitsForInputAloneSleepsBoundedAndLosesNoTick) {
  RestsUntilInput();
  EXPECT_EQ(QuietWakeDueNs(Start + 7), Start + 7 + LongestQuietSleepNs);
  // A sleep of a minute and a half, every tick of it delivered when it ends.
  EXPECT_EQ(platform::DeliverTicksQuietly(Tick(9000)), 9000u);
  EXPECT_EQ(g_ticks, 9000);
  EXPECT_TRUE(platform::QuietWakeHolds());
}

TEST_F(QuietWake, InputARestartedSourceOrStoppedTicksUndoWhatTheLoopSaid) {
  struct Case {
    const char* what;
    void (*undo)();
  };
  const Case cases[] = {
      {"a key", [] { platform::KeyPressed("a"); }},
      {"a pointer move", [] { platform::PointerMoved(10, 10); }},
      {"a press", [] { platform::ButtonDown(platform::ButtonLeft); }},
      {"a release", [] { platform::ButtonUp(platform::ButtonLeft); }},
      {"the source started again", [] { tickSource.Schedule.Start(tickSource.Schedule.StartNs + 1); }},
      {"a write to the picture", [] { platform::FrameWritten(320, 8); }},
      {"an area of the picture", [] { platform::FrameAreaWritten(0, 0, 7, 7); }},
      {"a palette entry", [] { platform::SetDacEntry(31, 63, 0, 0); }},
      {"a line on the text screen", [] { platform::console.AddLine("x"); }},
  };
  for (const Case& c : cases) {
    tickSource.Schedule.Start(Start);
    RestsUntilInput();
    ASSERT_TRUE(platform::QuietWakeHolds()) << c.what;
    c.undo();
    EXPECT_FALSE(platform::QuietWakeHolds()) << c.what;
    EXPECT_EQ(QuietWakeDueNs(Start), NextTickDueNs()) << c.what;
    // Said once after it, by a pass that may still have something to do, it does not hold yet.
    platform::NextChangeInTicks(50);
    EXPECT_FALSE(platform::QuietWakeHolds()) << c.what;
    platform::NextChangeInTicks(50);
    ASSERT_TRUE(platform::QuietWakeHolds()) << c.what;
    c.undo();
    EXPECT_FALSE(platform::QuietWakeHolds()) << c.what;
  }
  // Two passes that say different things, or change something between saying the same, are not
  // at rest.
  platform::NextChangeInTicks(50);
  platform::NoChangeUntilInput();
  EXPECT_FALSE(platform::QuietWakeHolds());
  platform::NoChangeUntilInput();
  platform::FrameWritten(0, 1);
  platform::NoChangeUntilInput();
  EXPECT_FALSE(platform::QuietWakeHolds());
  // With the ticks stopped there is nothing to wake for, and nothing said holds.
  RestsUntilInput();
  platform::StopTicks();
  EXPECT_FALSE(platform::QuietWakeHolds());
  EXPECT_EQ(QuietWakeDueNs(Start), NeverNs);
  RestsUntilInput();
  EXPECT_FALSE(platform::QuietWakeHolds());
}

}  // namespace
