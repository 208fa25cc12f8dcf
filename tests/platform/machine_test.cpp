// The machine core on its own: the tick timetable a clock-driven backend follows, the mouse events
// a backend feeds in, the text screen's lines, the type-ahead buffer's waits, and what a fresh
// backend finds.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/support/null_backend.h"

namespace {

using platform::TickDueNs;
using platform::TickSchedule;

// Walks a single schedule through all the listed tick numbers, so a rounding error that built up
// over thousands of ticks would show at 6000 or 6001. One schedule serves the whole list, which
// must therefore stay in rising order.
TEST(TickSchedule, EveryTickFallsDueAtItsExactMomentAndNotANanosecondBefore) {
  constexpr std::uint64_t start = 123'456'789;
  TickSchedule s;
  s.Start(start);
  std::uint64_t delivered = 0;
  for (std::uint64_t n : {1ull, 2ull, 3ull, 100ull, 101ull, 6000ull, 6001ull}) {
    // Stepped tick by tick, as a backend waking at each tick's moment does.
    while (delivered + 1 < n) delivered += s.TakeDue(start + TickDueNs(delivered + 1));
    // One nanosecond early must yield nothing and also leave the count alone, or the next look
    // could not return exactly 1.
    EXPECT_EQ(s.TakeDue(start + TickDueNs(n) - 1), 0u) << n;
    EXPECT_EQ(s.TakeDue(start + TickDueNs(n)), 1u) << n;
    delivered = n;
    EXPECT_EQ(s.Delivered, n);
    EXPECT_EQ(s.NextDueNs(), start + TickDueNs(n + 1));
  }
  // 100.0068 a second: 6000 ticks take 59.9959 s, the 6001st comes after the minute.
  EXPECT_LT(TickDueNs(6000), 60 * platform::NsPerSecond);
  EXPECT_GT(TickDueNs(6001), 60 * platform::NsPerSecond);
}

// Pins both sides of the stall limit: up to MaxLateTicks + 1 due ticks are all delivered in one
// look, while one more collapses them to a single tick and restarts the timetable.
TEST(TickSchedule, ALateClockGetsTheTicksItMissedUnlessItStalled) {
  struct Case {
    const char* what;
    std::uint64_t lateTicks;  // the clock reads the moment of this tick (plus a little)
    std::uint64_t delivered;  // what one look at the clock delivers
    bool startsAgain;         // the schedule goes on from that moment
  } const cases[] = {
      {"on time", 1, 1, false},
      {"two due", 2, 2, false},
      {"as late as allowed", platform::MaxLateTicks + 1, platform::MaxLateTicks + 1, false},
      {"one tick more is a stall", platform::MaxLateTicks + 2, 1, true},
      {"an hour asleep", 360'000, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TickSchedule s;
    s.Start(1000);
    // The extra 5 ns put the clock just past the tick, so a schedule restarted from now can be
    // told from one that counts on from a tick's own moment.
    const std::uint64_t now = 1000 + TickDueNs(c.lateTicks) + 5;
    EXPECT_EQ(s.TakeDue(now), c.delivered);
    // With two ticks due, the next is the third counted from 1000; after a stall it is a full tick
    // after now.
    EXPECT_EQ(s.NextDueNs(), c.startsAgain ? now + TickDueNs(1) : 1000 + TickDueNs(c.delivered + 1));
    EXPECT_EQ(s.TakeDue(now), 0u) << "nothing is delivered twice";
  }
}

// Shared by the whole program and not reset by the fixture, so a test that checks it zeroes it
// first.
int g_ticks = 0;
void CountTick() { ++g_ticks; }

// A backend whose clock the test sets, and whose key waits it scripts.
class ClockBackend final : public binora::testing::NullBackend {
 public:
  // Time stands still unless a test assigns now.
  std::uint64_t NowNs() override { return now; }
  // Hands over the held keys and then clears them, so each is typed only once.
  void TakeInput(platform::KeyCall) override {
    platform::KeyPressed(pending);
    pending.clear();
  }
  // Only the third wait types a key, which makes a read come back and wait again after two waits
  // that brought nothing.
  void WaitForInput() override {
    ++waits;
    if (waits == 3) platform::KeyPressed("w");
  }
  void ConsoleLine(std::string_view) override {}
  void ErrorLine(std::string_view) override {}
  std::uint64_t now = 0;
  std::string pending;
  int waits = 0;
};

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<ClockBackend>();
    // Taken before ownership moves into the platform; it is good only until the next
    // InstallBackend.
    backend = b.get();
    platform::InstallBackend(std::move(b));
  }
  void TearDown() override { platform::InstallBackend(nullptr); }
  ClockBackend* backend = nullptr;
};

TEST_F(MachineTest, TicksAreTimedFromTheStartOnTheBackendsClock) {
  g_ticks = 0;
  backend->now = 5'000'000;
  EXPECT_EQ(platform::NextTickDueNs(), platform::NeverNs);
  EXPECT_EQ(platform::DeliverTicksDue(1'000'000'000), 0u) << "no ticks while stopped";
  platform::StartTicks(CountTick);
  EXPECT_EQ(platform::NextTickDueNs(), 5'000'000 + TickDueNs(1));
  // The time is passed in here, while the backend's clock still reads 5,000,000.
  EXPECT_EQ(platform::DeliverTicksDue(5'000'000 + TickDueNs(3)), 3u);
  EXPECT_EQ(g_ticks, 3);
  // Delivers the fourth tick before its moment, yet the fifth stays due where the timetable from
  // the start puts it.
  platform::DeliverNextTick();
  EXPECT_EQ(g_ticks, 4);
  EXPECT_EQ(platform::NextTickDueNs(), 5'000'000 + TickDueNs(5));
  platform::StopTicks();
  EXPECT_EQ(platform::DeliverTicksDue(platform::NeverNs - 1), 0u);
  EXPECT_EQ(g_ticks, 4);
}

TEST_F(MachineTest, ALeftReleaseIsCountedOncePerPressWhereThePointerIs) {
  using platform::ButtonLeft;
  using platform::ButtonRight;
  auto& m = platform::mouseDriver;
  platform::ButtonUp(ButtonLeft);  // never pressed
  EXPECT_EQ(m.ReleaseCount, 0);
  platform::ButtonDown(ButtonLeft | ButtonRight);
  EXPECT_EQ(m.Buttons, ButtonLeft | ButtonRight);
  platform::PointerMoved(700, -3);  // off the screen: clamped
  EXPECT_EQ(m.X, 639);
  EXPECT_EQ(m.Y, 0);
  platform::ButtonUp(ButtonRight);
  EXPECT_EQ(m.ReleaseCount, 0) << "only the left button's releases count";
  platform::ButtonUp(ButtonLeft);
  platform::ButtonUp(ButtonLeft);  // a second up without a press
  EXPECT_EQ(m.ReleaseCount, 1);
  // The release keeps the clamped position of its own moment; the stray second release above
  // changes nothing.
  EXPECT_EQ(m.ReleaseX, 639);
  EXPECT_EQ(m.ReleaseY, 0);
  platform::PointerMoved(10, 20);
  platform::ButtonDown(ButtonLeft);
  platform::ButtonUp(ButtonLeft);
  EXPECT_EQ(m.ReleaseCount, 2);
  EXPECT_EQ(m.ReleaseX, 10);
  EXPECT_EQ(m.ReleaseY, 20);
  EXPECT_EQ(m.Buttons, 0);
}

// Function 2 leaves the mark set; functions 3 and 6 each clear it, the latter here for a press of
// the right button.
TEST_F(MachineTest, APressStaysUnreadUntilTheDriverReportsTheButtons) {
  platform::ButtonDown(platform::ButtonLeft);
  platform::MouseRegisters r{2, 0, 0, 0};
  platform::MouseDriver(r);  // a hide reports nothing
  EXPECT_TRUE(platform::mouseDriver.PressUnread);
  r = {3, 0, 0, 0};
  platform::MouseDriver(r);
  EXPECT_FALSE(platform::mouseDriver.PressUnread);
  platform::ButtonDown(platform::ButtonRight);
  r = {6, 0, 0, 0};
  platform::MouseDriver(r);
  EXPECT_FALSE(platform::mouseDriver.PressUnread);
}

TEST_F(MachineTest, TheTextScreenKeepsTheLast25LinesCutAt80Columns) {
  platform::SetTextMode();
  for (int i = 0; i < 30; ++i) platform::ConsoleLine("line " + std::to_string(i) + std::string(90, 'x'));
  const auto& lines = platform::console.Lines;
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines.front().substr(0, 8), "line 5xx");
  EXPECT_EQ(lines.back().substr(0, 8), "line 29x");
  EXPECT_EQ(lines.back().size(), 80u);
  const std::uint32_t version = platform::console.Version;
  platform::ClearConsole();
  EXPECT_TRUE(platform::console.Lines.empty());
  EXPECT_NE(platform::console.Version, version);
  platform::ErrorLine("not on the text screen");
  EXPECT_TRUE(platform::console.Lines.empty());
}

TEST_F(MachineTest, KeysComeInTheOrderTypedAndAReadWaitsForOne) {
  platform::KeyPressed(std::string("a\0;", 3));
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(), 'a');
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), ';');
  EXPECT_EQ(platform::ReadKey(), 'w') << "after the backend's third wait";
  EXPECT_EQ(backend->waits, 3);
  // Keys the backend holds but has not handed over yet are taken in, then emptied with the rest.
  platform::KeyPressed("b");
  backend->pending = "c";
  platform::FlushKeyboard();
  EXPECT_FALSE(platform::KeyWaiting());
  backend->pending += "d";
  EXPECT_EQ(platform::ReadKey(), 'd') << "the held key went with the flush";
}

TEST_F(MachineTest, EachCharacterKeepsTheKeyPlaceItWasTypedWith) {
  auto typed = [](int n) {
    std::string got;
    for (int i = 0; i < n; ++i) {
      const platform::TypedKey k = platform::ReadTypedKey();
      got += char(k.Character);
      got += k.Place ? char(k.Place) : '-';
    }
    return got;
  };
  platform::KeyPressed(";", 'q');
  platform::KeyPressed("ab");
  platform::KeyPressed(":;", 'q');
  EXPECT_EQ(typed(5), ";qa-b-:q;q");
  // A plain read takes the place along, and a flush empties the places with the characters.
  platform::KeyPressed(";", 'q');
  platform::KeyPressed(";");
  EXPECT_EQ(platform::ReadKey(), ';');
  EXPECT_EQ(typed(1), ";-");
  platform::KeyPressed(";", 'q');
  platform::FlushKeyboard();
  platform::KeyPressed(";");
  EXPECT_EQ(typed(1), ";-");
}

TEST_F(MachineTest, AFreshBackendFindsAFreshMachineButTheGamesFrameBuffer) {
  static std::uint8_t frame[platform::ScreenBufferBytes];
  platform::AttachFrameBuffer(frame);
  platform::SetGraphicsMode();
  // Components keep their low six bits: 255 becomes 63, but 64 becomes 0, where clamping would
  // give 63.
  platform::SetDacEntry(0, 0xFF, 0x40, 7);
  EXPECT_EQ(platform::display.Dac[0], 63) << "six bits a component";
  EXPECT_EQ(platform::display.Dac[1], 0);
  EXPECT_EQ(platform::display.Dac[2], 7);
  platform::KeyPressed("k");
  platform::ButtonDown(platform::ButtonLeft);
  platform::MouseRegisters r{1, 0, 0, 0};
  platform::MouseDriver(r);
  platform::StartTicks(CountTick);

  // Installs a second backend over the used one with no TearDown between, so the install itself
  // must reset the machine.
  SetUp();
  EXPECT_EQ(platform::display.FrameBuffer, frame);
  EXPECT_FALSE(platform::display.Graphics);
  EXPECT_EQ(platform::display.Dac, platform::DefaultVgaPalette());
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::mouseDriver.Buttons, 0);
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1);
  EXPECT_EQ(platform::NextTickDueNs(), platform::NeverNs);
  // The frame buffer outlives a change of backend, so it is detached by hand to keep it from later
  // tests.
  platform::AttachFrameBuffer(nullptr);
}

}  // namespace
