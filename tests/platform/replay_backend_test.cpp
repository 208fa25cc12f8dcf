// The replay backend: its virtual clock and ticks, scripted input, breaks, closes, the time limit
// and the shots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <variant>

#include "platform/mouse_driver.h"
#include "platform/replay/backend.h"
#include "tests/support/png_reader.h"
#include "tests/support/replay_harness.h"

namespace {

using namespace std::string_literals;

using platform::NsPerMs;
using platform::TickDueNs;
using platform::replay::ReplayBackend;

constexpr std::uint64_t kNsPerSecond = 1'000'000'000;

// A script for a test, or a failed test.
platform::script::ReplayScript Script(const std::string& text) {
  auto r = platform::script::ParseReplayScript(text);
  if (auto* e = std::get_if<platform::script::ScriptError>(&r)) {
    ADD_FAILURE() << "line " << e->Line << ": " << e->Message;
    return {};
  }
  return std::get<platform::script::ReplayScript>(r);
}

// The tick callback is a plain function with no object to count in, so the count is global and
// Start sets it back to 0.
int g_ticks = 0;
void CountTick() { ++g_ticks; }

// Runs each test against a replay backend of its own. Start may be called again within a test, and
// each call begins from a fresh driver, no handlers and a zero tick count.
class ReplayBackendTest : public ::testing::Test {
 protected:
  ReplayBackend& Start(const std::string& script) {
    // These three live outside the backend and would otherwise carry over from an earlier Start.
    // Clearing the handlers here also means that a test must set its own after Start, not before.
    g_ticks = 0;
    platform::mouseDriver.Reset();
    platform::SetInterruptHandlers({});
    auto b = std::make_unique<ReplayBackend>(Script(script));
    // Taken before the move, since the backend then belongs to the platform. It is good only until
    // the next InstallBackend, so a test must not use it after a second Start.
    ReplayBackend& ref = *b;
    platform::InstallBackend(std::move(b));
    return ref;
  }
  void TearDown() override { platform::InstallBackend(nullptr); }
};

TEST(ReplayClock, TickMomentsAreExactAtAnyDistance) {
  // Tick n falls due at n * 11931 / 1193181 s; TickDueNs rounds it up to a whole nanosecond.
  for (std::uint64_t n : {1ull, 2ull, 99ull, 100ull, 6000ull, 60004ull, 1193181ull, 1193182ull, 987654321ull,
                          100'000'000'000ull}) {
    // The largest n gives 10^11 * 11931 * 10^9, about 1.2 * 10^24, far past 64 bits.
    unsigned __int128 exact = (unsigned __int128)n * 11931u * kNsPerSecond;  // x 1193181
    unsigned __int128 due = TickDueNs(n);
    // The two bounds together admit only the exact quotient rounded up. Tick 1 falls at
    // 9,999,321.14 ns, so 9,999,322 passes while 9,999,321 is too early and 9,999,323 too late.
    EXPECT_GE(due * 1193181u, exact) << n;
    EXPECT_LT((due - 1) * 1193181u, exact) << n;
  }
  // After 1193181 ticks the division leaves no remainder, so nothing may be added by the rounding.
  EXPECT_EQ(TickDueNs(1193181), 11931 * kNsPerSecond);
}

TEST_F(ReplayBackendTest, TicksCountOverVirtualTimeWithoutDrift) {
  ReplayBackend& b = Start("0 limit 1000000");
  b.Delay(3);  // the source starts at whatever moment it is installed
  platform::StartTicks(CountTick);
  const std::uint64_t start = b.NowNs();
  // Mixed waits: polls of 50 us and plain delays; 100.007 ticks a second.
  for (int i = 0; i < 20000; ++i) platform::KeyWaiting();  // 1 s of polls
  EXPECT_EQ(g_ticks, 100);
  while (b.NowNs() - start < 60 * kNsPerSecond) platform::WaitMs(1000);
  EXPECT_EQ(b.NowNs() - start, 60 * kNsPerSecond);
  EXPECT_EQ(g_ticks, 6000);  // 6000.4
  while (b.NowNs() - start < 600 * kNsPerSecond) platform::WaitMs(30000);
  EXPECT_EQ(g_ticks, 60004);  // 60004.07: the seventh tick per thousand seconds is not lost
  // Exactly at a tick's moment, not a nanosecond before.
  b.AdvanceTo(start + TickDueNs(60005) - 1);
  EXPECT_EQ(g_ticks, 60004);
  b.AdvanceTo(start + TickDueNs(60005));
  EXPECT_EQ(g_ticks, 60005);
  platform::StopTicks();
  platform::WaitMs(1000);
  EXPECT_EQ(g_ticks, 60005);
}

TEST_F(ReplayBackendTest, PollingLoopsSeeEveryTick) {
  ReplayBackend& b = Start("");
  platform::StartTicks(CountTick);
  int passes = 0, lastTicks = 0, maxStep = 0;
  while (g_ticks < 50) {
    platform::MouseRegisters r{3, 0, 0, 0};
    platform::MouseDriver(r);
    platform::KeyWaiting();
    ++passes;
    // A pass is two calls of 50 us and a tick is almost 10 ms, so no pass may ever see the count
    // move by more than one.
    maxStep = std::max(maxStep, g_ticks - lastTicks);
    lastTicks = g_ticks;
  }
  EXPECT_EQ(maxStep, 1);
  EXPECT_GT(passes, 50 * 90);  // a pass costs 100 us: about 100 passes a tick
  // The ticks were started at time 0, and the loop ends with the pass in which tick 50 fell, so
  // the clock is less than one pass beyond it.
  EXPECT_LT(b.NowNs(), TickDueNs(50) + 100'000);
}

TEST_F(ReplayBackendTest, KeysArriveAtTheirMomentAndABlockingReadWaitsForThem) {
  ReplayBackend& b = Start("25 key a\n40 key f1\n");
  // The empty loop ends because each poll itself moves the clock by 50 us. The key shows at the
  // first poll that reaches 25 ms, hence less than one poll late.
  while (!platform::KeyWaiting()) {
  }
  EXPECT_GE(b.NowNs(), 25 * NsPerMs);
  EXPECT_LT(b.NowNs(), 25 * NsPerMs + 50'000);
  EXPECT_EQ(platform::ReadKey(), 'a');
  EXPECT_FALSE(platform::KeyWaiting());
  // Nothing typed: the read moves the clock straight on to the next key.
  EXPECT_EQ(platform::ReadKey(), 0);
  // Exactly 40 ms, with no polling step on top: the blocking read jumps to the event's own moment.
  EXPECT_EQ(b.NowNs(), 40 * NsPerMs);
  EXPECT_TRUE(platform::KeyWaiting());  // the scan code waits after the 0
  EXPECT_EQ(platform::ReadKey(), 59);
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(ReplayBackendTest, FlushEmptiesTheTypeAheadBuffer) {
  Start("1 type abc\n2 key up\n");
  platform::WaitMs(5);
  EXPECT_TRUE(platform::KeyWaiting());
  platform::FlushKeyboard();
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(ReplayBackendTest, MouseFollowsTheScriptInDriverUnits) {
  ReplayBackend& b =
      Start("5 up left\n10 move 100 50\n20 click 319 199\n100 down right\n110 down left\n120 up left\n");
  platform::MouseRegisters r{0, 0, 0, 0};
  platform::MouseDriver(r);
  EXPECT_EQ(r.Ax, 0xFFFF);
  auto poll = [&r] {
    r = {3, 0, 0, 0};
    platform::MouseDriver(r);
  };
  auto releases = [&r] {
    r = {6, 0, 0, 0};
    platform::MouseDriver(r);
  };
  poll();
  EXPECT_EQ(r.Cx, 320);  // a reset puts the pointer in the middle
  EXPECT_EQ(r.Dx, 100);
  b.AdvanceTo(15 * NsPerMs);
  releases();
  EXPECT_EQ(r.Bx, 0);  // a button that was not down is not released
  poll();
  EXPECT_EQ(r.Bx, 0);
  EXPECT_EQ(r.Cx, 200);
  EXPECT_EQ(r.Dx, 50);
  b.AdvanceTo(30 * NsPerMs);
  poll();
  EXPECT_EQ(r.Bx, 1);
  EXPECT_EQ(r.Cx, 638);
  EXPECT_EQ(r.Dx, 199);
  b.AdvanceTo(69 * NsPerMs);
  releases();
  EXPECT_EQ(r.Ax, 1);  // still held: the up comes 50 ms after the down
  EXPECT_EQ(r.Bx, 0);
  b.AdvanceTo(70 * NsPerMs);
  releases();
  EXPECT_EQ(r.Ax, 0);
  EXPECT_EQ(r.Bx, 1);
  EXPECT_EQ(r.Cx, 638);
  EXPECT_EQ(r.Dx, 199);
  b.AdvanceTo(115 * NsPerMs);
  poll();
  EXPECT_EQ(r.Bx, 3);  // both buttons
  b.AdvanceTo(125 * NsPerMs);
  releases();
  EXPECT_EQ(r.Ax, 2);
  EXPECT_EQ(r.Bx, 1);
  // A warp moves the pointer the script sees too.
  r = {4, 0, 498, 150};
  platform::MouseDriver(r);
  poll();
  EXPECT_EQ(r.Cx, 498);
  EXPECT_EQ(r.Dx, 150);
}

TEST_F(ReplayBackendTest, NoMouseSetting) {
  Start("0 nomouse\n");
  platform::MouseRegisters r{0, 0, 0, 0};
  platform::MouseDriver(r);
  EXPECT_EQ(r.Ax, 0);
}

TEST_F(ReplayBackendTest, TimeOfDayStartsAtTheClockSettingAndRunsWithVirtualTime) {
  ReplayBackend& b = Start("0 clock 23:59:58\n");
  // 23:59:58 is 86398 s, or 8639800 hundredths. At 1999 ms the 199.9 hundredths gone by are cut to
  // 199, giving 8639999, and one millisecond later the day's 8640000 wraps to 0.
  EXPECT_EQ(platform::TimeOfDayHundredths(), 8639800u);
  b.AdvanceTo(1999 * NsPerMs);
  EXPECT_EQ(platform::TimeOfDayHundredths(), 8639999u);
  b.AdvanceTo(2000 * NsPerMs);
  EXPECT_EQ(platform::TimeOfDayHundredths(), 0u);  // past midnight
  Start("");
  // A script without a clock line starts at noon.
  EXPECT_EQ(platform::TimeOfDayHundredths(), 12u * 360000u);
}

TEST_F(ReplayBackendTest, SameScriptSameDeal) {
  auto deal = [this] {
    Start("0 clock 09:30:00\n");
    platform::WaitMs(1234);
    platform::Randomize();
    std::vector<std::uint16_t> v;
    for (int i = 0; i < 20; ++i) v.push_back(platform::Random(20));
    return v;
  };
  auto first = deal();
  EXPECT_EQ(deal(), first);
  Start("0 clock 09:30:01\n");
  platform::WaitMs(1234);
  platform::Randomize();
  std::vector<std::uint16_t> other;
  for (int i = 0; i < 20; ++i) other.push_back(platform::Random(20));
  EXPECT_NE(other, first);
  for (auto x : first) EXPECT_LT(x, 20);
}

// Handlers report on stderr because that is the only output a death test matches, and they end the
// process themselves.
void OnBreak() {
  std::fputs("^C\n", stderr);
  platform::ExitProcess(255, platform::ExitReason::Interrupted);
}
void OnClose() {
  std::fputs("closed\n", stderr);
  platform::ExitProcess(0, platform::ExitReason::Interrupted);
}
// The number is printed so that a second run of the handler would write "shut down 2" and break
// the match.
int g_shutDowns = 0;
void OnShutDown() { std::fprintf(stderr, "shut down %d\n", ++g_shutDowns); }

void SetHandlers(void (*onClose)(), void (*onBreak)(), void (*shutDown)()) {
  platform::SetInterruptHandlers({onClose, onBreak, shutDown});
}
void PollMouseOnce() {
  platform::MouseRegisters r{3, 0, 0, 0};
  platform::MouseDriver(r);
}

TEST_F(ReplayBackendTest, BreakWaitsForTheNextInputCall) {
  EXPECT_EXIT(
      {
        Start("10 break\n");
        SetHandlers(nullptr, OnBreak, nullptr);
        platform::WaitMs(20);  // a plain delay does not look at the keyboard
        std::fputs("delay over\n", stderr);
        platform::KeyWaiting();
        std::fputs("not reached\n", stderr);
      },
      ::testing::ExitedWithCode(255), "^delay over\n\\^C\n$");
  EXPECT_EXIT(
      {
        Start("10 break\n");
        platform::WaitMs(20);
        PollMouseOnce();
      },
      ::testing::ExitedWithCode(255), "");
}

TEST_F(ReplayBackendTest, CloseEndsTheProgramFromInsideAnyWait) {
  EXPECT_EXIT(
      {
        Start("500 close\n");
        SetHandlers(OnClose, nullptr, nullptr);
        platform::WaitMs(499);
        std::fputs("waited\n", stderr);
        platform::WaitMs(2);
      },
      ::testing::ExitedWithCode(0), "^waited\nclosed\n$");
}

TEST_F(ReplayBackendTest, TimeLimitShutsDownAndExits124) {
  EXPECT_EXIT(
      {
        Start("0 limit 1500\n");
        SetHandlers(nullptr, nullptr, OnShutDown);
        for (;;) platform::KeyWaiting();
      },
      ::testing::ExitedWithCode(124), "^shut down 1\nreplay: time limit\n$");
  // A program waiting for a key that never comes also ends at the limit.
  EXPECT_EXIT(
      {
        Start("0 limit 1500\n");
        platform::ReadKey();
      },
      ::testing::ExitedWithCode(124), "replay: time limit");
}

// Shots are written under relative names, so each test works inside a scratch folder of its own.
class ReplayShotTest : public ReplayBackendTest {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    // The process leaves the scratch folder before dir_ is destroyed, which happens only after
    // TearDown.
    std::filesystem::current_path(old_);
    ReplayBackendTest::TearDown();
  }
  std::string Read(const std::string& name) { return dir_.Read(name); }

  binora::testing::ScratchDir dir_;
  std::filesystem::path old_;
};

TEST_F(ReplayShotTest, ShotsShowTheVisibleScreenThroughThePaletteAsLastSet) {
  ReplayBackend& b = Start("10 shot text.raw\n10 shot text.ppm\n20 shot a.raw\n20 shot a.ppm\n");
  std::vector<std::uint8_t> frame(65536);
  // Each row starts 193 further on than the one above (320 * 7 + 1 = 2241, modulo 256), so a
  // shifted or swapped row cannot match.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = std::uint8_t(i * 7 + i / 320);
  frame[64000] = 99;  // beyond the visible screen
  platform::AttachFrameBuffer(frame.data());
  platform::SetDacEntry(5, 0xFF, 32, 1);  // only the low six bits count
  b.AdvanceTo(10 * NsPerMs);

  // The text screen: black indices, whatever the palette.
  std::string raw = Read("text.raw");
  // A raw shot is 64000 indices followed by 256 palette entries of three bytes. On the text screen
  // it still carries the palette, while the PPM comes out all black.
  ASSERT_EQ(raw.size(), 64000u + 768u);
  EXPECT_EQ(raw.find_first_not_of('\0'), 64000u + 5);  // colour 1's blue is the first non-zero byte
  EXPECT_EQ(raw.substr(64000 + 15, 3), "\x3f\x20\x01"s);
  std::string ppm = Read("text.ppm");
  ASSERT_EQ(ppm.size(), 15u + 3 * 64000u);
  EXPECT_EQ(ppm.find_first_not_of('\0', 15), std::string::npos);

  platform::SetGraphicsMode();  // back to the adapter's palette
  // The mode change has put the adapter's colours back, so the entry has to be set again.
  platform::SetDacEntry(5, 63, 32, 1);
  b.AdvanceTo(20 * NsPerMs);
  raw = Read("a.raw");
  ASSERT_EQ(raw.size(), 64000u + 768u);
  EXPECT_EQ(raw.substr(0, 64000), std::string(frame.begin(), frame.begin() + 64000));
  auto entry = [&raw](int i) { return raw.substr(64000 + 3 * std::size_t(i), 3); };
  EXPECT_EQ(entry(0), "\0\0\0"s);
  EXPECT_EQ(entry(5), "\x3f\x20\x01"s);
  EXPECT_EQ(entry(1), "\0\0\x2a"s);       // the adapter's dark blue
  EXPECT_EQ(entry(31), "\x3f\x3f\x3f"s);  // top of the grey ramp
  EXPECT_EQ(entry(40), "\x3f\0\0"s);      // the first bright red
  EXPECT_EQ(entry(247), "\x0b\x0c\x10"s);
  EXPECT_EQ(entry(255), "\0\0\0"s);

  ppm = Read("a.ppm");
  ASSERT_EQ(ppm.rfind("P6\n320 200\n255\n", 0), 0u);
  ASSERT_EQ(ppm.size(), 15u + 3 * 64000u);
  // Both ends of the first row, the start of the second, one in the middle and the last pixel.
  for (std::size_t i : {0u, 1u, 319u, 320u, 12345u, 63999u}) {
    std::uint8_t c = frame[i];
    std::string rgb = ppm.substr(15 + 3 * i, 3);
    for (int k = 0; k < 3; ++k) {
      std::uint8_t v = std::uint8_t(raw[64000 + 3 * c + k]);
      EXPECT_EQ(std::uint8_t(rgb[k]), std::uint8_t((v << 2) | (v >> 4))) << i;
    }
  }
  // Colour 5 expanded: 63 -> 255, 32 -> 130, 1 -> 4.
  std::size_t at5 = std::find(frame.begin(), frame.begin() + 64000, 5) - frame.begin();
  // Without a match the search ends at 64000. Here pixel 147 is the first: 147 * 7 = 1029 = 4 *
  // 256 + 5.
  ASSERT_LT(at5, 64000u);
  EXPECT_EQ(ppm.substr(15 + 3 * at5, 3), "\xff\x82\x04"s);
  EXPECT_FALSE(std::filesystem::exists("a.raw.part"));
}

TEST_F(ReplayShotTest, PngShotsHoldTheRawShotsIndicesAndItsPaletteWidened) {
  ReplayBackend& b = Start("10 shot text.png\n20 shot a.raw\n20 shot a.png\n");
  std::vector<std::uint8_t> frame(65536);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = std::uint8_t(i * 3 + i / 320);
  platform::AttachFrameBuffer(frame.data());
  platform::SetDacEntry(5, 0xFF, 32, 1);
  b.AdvanceTo(10 * NsPerMs);
  binora::testing::PngFile png = binora::testing::ReadPng(Read("text.png"));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.samples, std::vector<std::uint8_t>(64000, 0));
  // Unlike the raw shot, the PNG of the text screen drops the palette as well, although entry 5
  // has been set.
  EXPECT_EQ(png.palette, std::vector<std::uint8_t>(768, 0));

  platform::SetGraphicsMode();
  platform::SetDacEntry(5, 63, 32, 1);
  b.AdvanceTo(20 * NsPerMs);
  const std::string raw = Read("a.raw");
  ASSERT_EQ(raw.size(), 64000u + 768u);
  png = binora::testing::ReadPng(Read("a.png"));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  // Both shots belong to the same virtual moment, so the raw one can serve as the reference for
  // indices and palette.
  EXPECT_EQ(std::string(png.samples.begin(), png.samples.end()), raw.substr(0, 64000));
  ASSERT_EQ(png.palette.size(), 768u);
  for (std::size_t i = 0; i < 768; ++i) {
    const int c = std::uint8_t(raw[64000 + i]);
    ASSERT_EQ(png.palette[i], (c << 2) | (c >> 4)) << "component " << i;
  }
  EXPECT_EQ(png.palette[15], 255);  // colour 5's red
}

}  // namespace
