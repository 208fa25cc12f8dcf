// A recorded game: the lines it writes, read back by the replay's parser, and its clock, which must
// give every input at the call at which the replay gives that line.
#include "platform/desktop/recording.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/file_io.h"
#include "platform/mouse_driver.h"
#include "platform/platform.h"
#include "platform/quiet_wake.h"
#include "platform/replay/backend.h"
#include "platform/script/line_forms.h"
#include "platform/script/script.h"
#include "platform/script/writer.h"
#include "tests/support/replay_harness.h"

namespace {

using platform::NsPerMs;
using platform::desktop::RecordingClock;
using platform::script::EventKind;
using platform::script::ScriptEvent;

ScriptEvent Event(std::uint64_t ms, EventKind kind, std::uint16_t x = 0, std::uint16_t y = 0,
                  std::uint16_t button = 0, std::string keys = "", std::uint8_t place = 0) {
  ScriptEvent e;
  e.Place = place;
  e.TimeMs = ms;
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  e.Button = button;
  e.Keys = std::move(keys);
  return e;
}

std::variant<platform::script::ReplayScript, platform::script::ScriptError> Parse(const std::string& text) {
  return platform::script::ParseReplayScript(text);
}

TEST(RecordingLines, EachEventIsWrittenAsTheLineTheReplayReadsBackAsIt) {
  using platform::ButtonLeft, platform::ButtonMiddle, platform::ButtonRight;
  const struct {
    ScriptEvent event;
    const char* line;
  } cases[] = {
      {Event(1, EventKind::Move, 0, 0), "1 move 0 0\n"},
      {Event(12345, EventKind::Move, 319, 199), "12345 move 319 199\n"},
      {Event(7, EventKind::Down, 0, 0, ButtonLeft), "7 down left\n"},
      {Event(7, EventKind::Up, 0, 0, ButtonRight), "7 up right\n"},
      {Event(8, EventKind::Down, 0, 0, ButtonMiddle), "8 down middle\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "p"), "9 key p\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "P"), "9 key P\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "#"), "9 key #\n"},  // not a comment after the time
      {Event(9, EventKind::Key, 0, 0, 0, " "), "9 key space\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "\x1b"), "9 key esc\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "\r"), "9 key enter\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "\b"), "9 key backspace\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "\t"), "9 key tab\n"},
      {Event(9, EventKind::Key, 0, 0, 0, std::string("\0H", 2)), "9 key up\n"},
      {Event(9, EventKind::Key, 0, 0, 0, std::string("\0D", 2)), "9 key f10\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "\x98"), "9 key \xCE\xB1\n"},  // α, code page 737's 152
      {Event(9, EventKind::Key, 0, 0, 0, "\x97"), "9 key \xCE\xA9\n"},  // Ω, 151
      {Event(9, EventKind::Key, 0, 0, 0, "\x01"), "9 key ctrl-a\n"},
      {Event(9, EventKind::Key, 0, 0, 0, "\n"), "9 key ctrl-j\n"},
      {Event(9, EventKind::Key, 0, 0, 0, ";", 'q'), "9 key ;@q\n"},  // the Greek layout's q place
      {Event(10, EventKind::Break), "10 break\n"},
      {Event(11, EventKind::Close), "11 close\n"},
  };
  for (const auto& c : cases) {
    const std::string line = platform::script::EventLine(c.event);
    EXPECT_EQ(line, c.line);
    auto parsed = Parse(line);
    ASSERT_EQ(parsed.index(), 0u) << line << std::get<1>(parsed).Message;
    const auto& events = std::get<0>(parsed).Events;
    ASSERT_EQ(events.size(), 1u) << line;
    ScriptEvent expected = c.event;
    expected.Line = 1;
    EXPECT_EQ(events[0], expected) << line;
  }
}

TEST(RecordingLines, AScreenshotIsAPngShotLine) {
  ScriptEvent shot = Event(12, EventKind::Shot);
  shot.File = "binora-2026-12-22-114512-2.png";
  shot.Format = platform::script::ShotFormat::Png;
  EXPECT_EQ(platform::script::EventLine(shot), "12 shot binora-2026-12-22-114512-2.png\n");
  auto parsed = Parse(platform::script::EventLine(shot));
  ASSERT_EQ(parsed.index(), 0u);
  shot.Line = 1;
  EXPECT_EQ(std::get<0>(parsed).Events.at(0), shot);
}

TEST(RecordingLines, KeysAreSplitOneAKeyAndKeysWithoutANameHaveNoWord) {
  EXPECT_EQ(platform::script::SplitKeys(std::string("a\0Hb\r", 5)),
            (std::vector<std::string>{"a", std::string("\0H", 2), "b", "\r"}));
  EXPECT_EQ(platform::script::SplitKeys(std::string("\0", 1)),
            (std::vector<std::string>{std::string("\0", 1)}));
  // A scan code without a name (F11), DEL, a control code past Ctrl+Z.
  for (const std::string& key :
       {std::string("\0\x57", 2), std::string("\x7f"), std::string("\x1c"), std::string("ab")})
    EXPECT_EQ(platform::script::KeyScriptText(key), "") << int(key[0]);
}

TEST(RecordingLines, TheSettingsAreWholeSecondsAndAFixedWidthLimit) {
  EXPECT_EQ(platform::script::ClockLine(0), "0 clock 00:00:00\n");
  EXPECT_EQ(platform::script::ClockLine(((13 * 60 + 5) * 60 + 9) * 100 + 99), "0 clock 13:05:09\n");
  EXPECT_EQ(platform::script::ClockLine((23 * 3600 + 59 * 60 + 59) * 100), "0 clock 23:59:59\n");
  EXPECT_EQ(platform::script::LimitLine(60000), "0 limit 0000000060000\n");
  EXPECT_EQ(platform::script::LimitLine(platform::script::MaxTimeMs * 2).size(),
            platform::script::LimitLine(1).size());
  auto parsed = Parse(platform::script::ClockLine(4500000) + platform::script::LimitLine(60000));
  ASSERT_EQ(parsed.index(), 0u);
  EXPECT_EQ(std::get<0>(parsed).ClockHundredths, 4500000u);
  EXPECT_EQ(std::get<0>(parsed).LimitMs, 60000u);
  EXPECT_EQ(std::get<0>(Parse(platform::script::LimitLine(platform::script::MaxTimeMs * 2))).LimitMs,
            platform::script::MaxTimeMs);
}

TEST(RecordingLines, InputSeenAtAMomentComesAtTheNextWholeMillisecond) {
  const struct {
    std::uint64_t nowNs, ms;
  } cases[] = {{0, 1}, {1, 1}, {999'999, 1}, {1'000'000, 2}, {1'050'000, 2}, {123'456'789'000, 123457}};
  for (const auto& c : cases) EXPECT_EQ(platform::desktop::InputMs(c.nowNs), c.ms) << c.nowNs;
}

// --- The clock ------------------------------------------------------------------------------------

// Input as the window gives it: at a moment of the wall clock, a call on the recording.
struct HostInput {
  std::uint64_t wallNs;
  std::function<void(RecordingClock&)> give;
};

// The desktop around the recording: a wall clock that moves a microsecond a look and as long as
// a sleep, and input that comes at its wall moments (waking a sleep).
class FakeDesk final : public RecordingClock::Host {
 public:
  explicit FakeDesk(std::vector<HostInput> inputs) : inputs_(std::move(inputs)) {}
  RecordingClock* clock = nullptr;
  std::uint64_t wall = 0;

  std::uint64_t WallNs() override { return wall += 1000; }
  void LookAtWindow(bool) override {
    while (next_ < inputs_.size() && inputs_[next_].wallNs <= wall) inputs_[next_++].give(*clock);
  }
  int sleeps = 0;
  void SleepOnWindow(std::uint64_t ns) override {
    ++sleeps;
    wall += ns;
    if (next_ < inputs_.size()) wall = std::min(wall, std::max(inputs_[next_].wallNs, wall - ns));
  }
  // The screenshots taken, and at which virtual moment.
  std::vector<std::pair<std::string, std::uint64_t>> shots;
  void TakeShot(const std::string& file) override { shots.emplace_back(file, clock->ClockNs()); }

 private:
  std::vector<HostInput> inputs_;
  std::size_t next_ = 0;
};

// The desktop backend while it records, as the desktop hands its calls to the recording.
class RecordingBackend final : public platform::Backend {
 public:
  explicit RecordingBackend(std::vector<HostInput> inputs) : desk_(std::move(inputs)), clock_(desk_) {
    desk_.clock = &clock_;
  }
  RecordingClock& clock() { return clock_; }
  const FakeDesk& desk() const { return desk_; }
  std::uint64_t NowNs() override { return clock_.ClockNs(); }
  std::uint32_t TimeOfDayHundredths() override { return clock_.TimeOfDay(); }
  void Delay(std::uint16_t ms) override { clock_.Delay(ms); }
  void TicksStarted() override { clock_.Rethink(); }
  void TicksStopping() override { clock_.Rethink(); }
  void Poll(platform::InputCall) override { clock_.Poll(); }
  void WaitForInput() override { clock_.WaitForInput(); }

 private:
  FakeDesk desk_;
  RecordingClock clock_;
};

// What a recording may be written into: a regular file (emptied) or a new one, and nothing else;
// a link only when it is the user's own, and never for the superuser. Opening never waits.
TEST(RecordingFile, OnlyARegularOrNewFileIsOpenedAndNoForeignLinkIsFollowed) {
  namespace files = platform::files;
  namespace fs = std::filesystem;
  using Problem = files::InPlaceProblem;
  binora::testing::ScratchDir dir;
  const bool root = ::geteuid() == 0;
  // A folder every user may write, with the sticky bit, and a file of this user's in another.
  const fs::path shared = dir / "shared", victim = dir / "victim";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  dir.Write("victim", "keep me");
  dir.Write("old.txt", "an older recording");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(victim, shared / "mine");
  fs::create_symlink(victim, shared / "theirs");
  fs::create_symlink(dir / "not-there", shared / "dangling");
  // Planted by the user nobody (made so here when this is the superuser; else they stay this
  // user's own, which only the superuser refuses).
  const bool planted = root && ::lchown((shared / "theirs").c_str(), 65534, 65534) == 0 &&
                       ::lchown((shared / "dangling").c_str(), 65534, 65534) == 0;

  const struct {
    fs::path path;
    Problem problem;
    int error;
  } cases[] = {
      {dir / "new.txt", Problem::None, 0},
      {dir / "old.txt", Problem::None, 0},
      {dir / "fifo", Problem::NotARegularFile, 0},
      {"/dev/full", Problem::NotARegularFile, 0},
      {"/dev/null", Problem::NotARegularFile, 0},
      {shared, Problem::NotARegularFile, 0},
      {"/nonexistent/folder/recorded.txt", Problem::Failed, ENOENT},
      {shared / "mine", root ? Problem::ForeignLink : Problem::None, 0},
      {shared / "theirs", root ? Problem::ForeignLink : Problem::None, 0},
      {shared / "dangling", root ? Problem::ForeignLink : Problem::Failed, root ? 0 : ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const files::InPlaceFile file = files::OpenInPlace(c.path.string());
    EXPECT_EQ(file.Problem, c.problem) << files::InPlaceProblemText(file);
    EXPECT_EQ(file.Error, c.error);
    EXPECT_EQ(file.Handle >= 0, c.problem == Problem::None);
    if (file.Handle < 0) continue;
    EXPECT_EQ(::write(file.Handle, "0 clock", 7), 7);  // written, and the file was empty before
    ::close(file.Handle);
    if (c.path.parent_path() == dir.path()) {
      EXPECT_EQ(dir.Read(c.path.filename().string()), "0 clock");
    }
  }
  if (root) {
    EXPECT_TRUE(planted);
    EXPECT_EQ(dir.Read("victim"), "keep me");
    EXPECT_FALSE(fs::exists(dir / "not-there"));
    EXPECT_EQ(files::InPlaceProblemText(files::OpenInPlace((shared / "theirs").string())),
              "a link, which the superuser never follows");
  }
  EXPECT_EQ(files::InPlaceProblemText(files::OpenInPlace((dir / "fifo").string())), "not a regular file");
}

TEST(RecordingClock, SettingsThatCannotBeWrittenAreRefusedBeforeTheGameStarts) {
  // A file that takes no bytes: the settings fail, with the reason, before any backend is there.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  FakeDesk desk({});
  RecordingClock clock(desk);
  desk.clock = &clock;
  errno = 0;
  EXPECT_FALSE(clock.Start(full, 0, false));
  EXPECT_EQ(errno, ENOSPC);
}

int g_ticks = 0;
void CountTick() { ++g_ticks; }

// A game in small: it polls the keys and the mouse, delays, and reads keys with none waiting,
// with the ticks running and stopped, and writes down what it sees and when.
std::string PlaySmallGame() {
  std::ostringstream seen;
  g_ticks = 0;
  auto note = [&seen](const char* what, int value) {
    seen << what << " " << value << " at " << platform::CurrentBackend()->NowNs() << " tick " << g_ticks
         << " clock " << platform::TimeOfDayHundredths() << "\n";
  };
  platform::MouseRegisters reset{0};
  platform::MouseDriver(reset);
  platform::StartTicks(CountTick);
  std::uint16_t buttons = 0, x = 0, y = 0, releases = 0;
  for (int pass = 0; pass < 40000; ++pass) {
    if (platform::KeyWaiting()) note("key", platform::ReadKey());
    platform::MouseRegisters r{3};
    platform::MouseDriver(r);
    if (r.Bx != buttons || r.Cx != x || r.Dx != y) note("mouse", (r.Bx << 20) | (r.Cx << 8) | r.Dx);
    buttons = r.Bx, x = r.Cx, y = r.Dx;
    platform::MouseRegisters q{6, 0};
    platform::MouseDriver(q);
    if (q.Bx) note("released", releases += q.Bx);
    if (pass % 5000 == 4999) platform::WaitMs(37);
  }
  note("read", platform::ReadKey());  // nothing waiting: on to the next input
  note("read", platform::ReadKey());
  platform::StopTicks();
  note("read without ticks", platform::ReadKey());
  platform::WaitMs(250);
  note("end", 0);
  return seen.str();
}

TEST(RecordingClock, EveryInputReachesTheGameAtTheCallAtWhichTheReplayGivesItsLine) {
  using platform::ButtonLeft;
  constexpr std::uint64_t kMs = NsPerMs;
  std::vector<HostInput> inputs = {
      {30 * kMs + 123, [](RecordingClock& c) { c.Move(100, 50); }},
      {30 * kMs + 124, [](RecordingClock& c) { c.Move(100, 50); }},  // where it is: left out
      {250 * kMs, [](RecordingClock& c) { c.Keys("ab"); }},
      {748 * kMs + 500, [](RecordingClock& c) { c.Press(ButtonLeft); }},  // about the first delay
      {748 * kMs + 600, [](RecordingClock& c) { c.Release(ButtonLeft); }},
      {1700 * kMs, [](RecordingClock& c) { c.Keys("x"); }},
      {1800 * kMs + 5, [](RecordingClock& c) { c.Shot("at-1801.png"); }},
      {2600 * kMs, [](RecordingClock& c) { c.Keys(std::string("\0H", 2)); }},
      {2900 * kMs,
       [](RecordingClock& c) { c.Keys(std::string("\0\x57z", 3)); }},  // F11 has no line: not given
      // The polls end at about 6.3 s; then three reads with nothing waiting, the last with the
      // ticks stopped.
      {7000 * kMs, [](RecordingClock& c) { c.Keys("r"); }},
      {8000 * kMs + 1, [](RecordingClock& c) { c.Keys("s"); }},
      {9500 * kMs, [](RecordingClock& c) { c.Keys("t"); }},
  };
  binora::testing::ScratchDir dir;
  const std::string file = (dir / "recorded.txt").string();

  platform::mouseDriver.Reset();
  auto backend = std::make_unique<RecordingBackend>(inputs);
  RecordingBackend& recording = *backend;
  platform::InstallBackend(std::move(backend));
  // An English game: its recording says so, as its answers are English keys.
  ASSERT_TRUE(recording.clock().Start(platform::files::OpenInPlace(file).Handle, (10 * 3600 + 7) * 100 + 42,
                                      false, platform::Language::English));
  const std::string recorded = PlaySmallGame();
  recording.clock().Finish();
  const auto shots = recording.desk().shots;  // the backend goes with the next one
  const std::string script = dir.Read("recorded.txt");

  auto parsed = Parse(script);
  ASSERT_EQ(parsed.index(), 0u) << script;
  const auto& replay = std::get<0>(parsed);
  EXPECT_EQ(replay.ClockHundredths, (10 * 3600 + 7) * 100u);  // a whole second
  EXPECT_EQ(replay.Spoken, platform::Language::English);
  platform::mouseDriver.Reset();
  auto shotReplay = replay;
  shotReplay.ShotFolder = dir.path().string();
  platform::InstallBackend(platform::replay::MakeReplayBackend(shotReplay));
  const std::string replayed = PlaySmallGame();
  platform::InstallBackend(nullptr);

  EXPECT_EQ(replayed, recorded) << script;
  // Each input once: the second move is left out, the F11 too; the limit covers the end.
  std::vector<std::string> commands;
  for (const ScriptEvent& e : replay.Events) {
    const std::string line = platform::script::EventLine(e);
    commands.push_back(line.substr(line.find(' ') + 1));
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"move 100 50\n", "key a\n", "key b\n", "down left\n",
                                                "up left\n", "key x\n", "shot at-1801.png\n", "key up\n",
                                                "key z\n", "key r\n", "key s\n", "key t\n"}));
  EXPECT_GT(replay.LimitMs, replay.Events.back().TimeMs);
  // The screenshot at the very moment of its line, where the replay takes its shot too.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].first, "at-1801.png");
  EXPECT_EQ(shots[0].second, replay.Events[6].TimeMs * NsPerMs);
  EXPECT_TRUE(std::filesystem::exists(dir / "at-1801.png"));
  EXPECT_NE(recorded.find("released 1"), std::string::npos) << recorded;
}

// A loop at rest that says nothing changes before its next hundredth tick, until a key comes;
// what it saw of the key, and when.
std::string WaitAtRestForAKey() {
  std::ostringstream seen;
  g_ticks = 0;
  platform::StartTicks(CountTick);
  while (!platform::KeyWaiting()) platform::NextChangeInTicks(std::uint32_t(100 - g_ticks % 100));
  seen << "key " << int(platform::ReadKey()) << " at " << platform::CurrentBackend()->NowNs() << " tick "
       << g_ticks;
  platform::StopTicks();
  return seen.str();
}

TEST(RecordingClock, ALoopAtRestSleepsToTheTickItNamedAndAKeyMadeMeanwhileKeepsItsMoment) {
  // The key is made 1.2345 s after the start, while the recording sleeps towards tick 200.
  std::vector<HostInput> inputs = {{1234 * NsPerMs + 500'000, [](RecordingClock& c) { c.Keys("k"); }}};
  binora::testing::ScratchDir dir;
  auto backend = std::make_unique<RecordingBackend>(inputs);
  RecordingBackend& recording = *backend;
  platform::InstallBackend(std::move(backend));
  ASSERT_TRUE(
      recording.clock().Start(platform::files::OpenInPlace((dir / "r.txt").string()).Handle, 0, false));
  const std::string recorded = WaitAtRestForAKey();
  recording.clock().Finish();
  // A sleep to tick 100, then one towards 200 that the key ends; not one every 4 ms.
  EXPECT_LE(recording.desk().sleeps, 6);
  EXPECT_GE(recording.desk().sleeps, 2);

  auto parsed = Parse(dir.Read("r.txt"));
  ASSERT_EQ(parsed.index(), 0u);
  const auto& replay = std::get<0>(parsed);
  // Written at the moment it was made (the next whole millisecond), not where the sleeping clock
  // stood, and the sleep was not given up as a stall of the host.
  ASSERT_EQ(replay.Events.size(), 1u);
  EXPECT_EQ(replay.Events[0].TimeMs, 1235u);
  // And the replay gives it at the same call.
  platform::InstallBackend(platform::replay::MakeReplayBackend(replay));
  EXPECT_EQ(WaitAtRestForAKey(), recorded);
  platform::InstallBackend(nullptr);
}

}  // namespace
