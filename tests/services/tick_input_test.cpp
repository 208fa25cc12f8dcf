// Unit tests of the tick rules, the input waits, the command keys and the file check, on the
// scripted player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp737.h"
#include "platform/machine.h"
#include "platform/quiet_wake.h"
#include "services/command_keys.h"
#include "services/data_files.h"
#include "services/input.h"
#include "services/reset.h"
#include "services/tick_timer.h"
#include "tests/shell/fake_backend.h"

namespace binora {

using namespace binora::services;
namespace {

class ServicesUnit : public testing::FakeBackendTest<ResetServices> {
 protected:
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) fake->Tick();
  }
};

using TickTimer = ServicesUnit;

TEST_F(TickTimer, InstallStartsTheSourceAndRemoveStopsItOnce) {
  tick.SubTicks = 42;
  tick.Ticks = 7;
  InstallTickTimer();
  EXPECT_EQ(tick.SubTicks, 0);
  EXPECT_EQ(tick.Ticks, 0);
  ASSERT_EQ(fake->startTicksCalls, 1);
  ASSERT_NE(platform::tickSource.Handler, nullptr);
  // Every way out removes the timer, and a break during a way out may remove it again.
  RemoveTickTimer();
  RemoveTickTimer();
  EXPECT_EQ(fake->stopTicksCalls, 1);
}

TEST_F(TickTimer, HundredTicksMakeASecondAndTheCountdownGoesBelowZero) {
  InstallTickTimer();
  tick.SecondsLeft = 1;
  Ticks(99);
  EXPECT_EQ(tick.SubTicks, 99);
  EXPECT_EQ(tick.SecondsLeft, 1);
  Ticks(1);
  EXPECT_EQ(tick.SubTicks, 0);
  EXPECT_EQ(tick.SecondsLeft, 0);
  Ticks(250);
  EXPECT_EQ(tick.SecondsLeft, -2);
  EXPECT_EQ(tick.SubTicks, 50);
  EXPECT_EQ(tick.Ticks, 350);
}

TEST_F(TickTimer, TicksWrapAtSixteenBits) {
  InstallTickTimer();
  tick.Ticks = 32767;
  tick.SecondsLeft = -32768;
  Ticks(100);
  EXPECT_EQ(tick.Ticks, -32669);
  EXPECT_EQ(tick.SecondsLeft, 32767);
}

using Input = ServicesUnit;

struct ClickOrKeyCase {
  const char* what;
  std::uint16_t buttons;  // pressed at poll 5, released at poll 20
  int keyAt;              // a key typed at this poll, or 0
  int endsNoEarlierThan;
  std::uint16_t releasesAfter;  // MouseButtons when the wait has returned
};

TEST_F(Input, WaitClickOrKeyEndsOnOneButtonAloneOrAKeyAndLeavesTheKey) {
  const ClickOrKeyCase cases[] = {
      {"left", 1, 0, 20, 1},
      {"right", 2, 0, 20, 0},
      {"both buttons, then a key", 3, 40, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fake->onPoll = [&c](testing::ScriptedInput& f, int poll) {
      if (poll == 5) f.SetButtons(c.buttons);
      if (poll == 20) f.SetButtons(0);
      if (poll == c.keyAt) f.Type("k");
    };
    WaitClickOrKey();
    EXPECT_GE(fake->polls, c.endsNoEarlierThan);
    EXPECT_EQ(input.MouseButtons(), c.releasesAfter);
    EXPECT_EQ(fake->Keys().size(), c.keyAt != 0 ? 1u : 0u);
    EXPECT_EQ(fake->flushes, 0);
  }
}

TEST_F(Input, WaitSecondsOrInputEndsOnTheCountdownALeftClickOrAKeyOnly) {
  struct Case {
    const char* what;
    std::uint16_t buttons;  // held from poll 5 to poll 30
    int keyAt;
    bool endsByTime;
  } const cases[] = {
      {"nothing", 0, 0, true},      {"right button", 2, 0, true}, {"both buttons", 3, 0, true},
      {"left button", 1, 0, false}, {"a key", 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    InstallTickTimer();
    // One tick every 10 polls: the two seconds run out at poll 2000.
    fake->onPoll = [&c](testing::ScriptedInput& f, int poll) {
      if (poll % 10 == 0) f.Tick();
      if (poll == 5) f.SetButtons(c.buttons);
      if (poll == 30) f.SetButtons(0);
      if (poll == c.keyAt) f.Type("k");
    };
    WaitSecondsOrInput(2);
    if (c.endsByTime) {
      EXPECT_EQ(tick.SecondsLeft, 0);
      EXPECT_LT(fake->polls, 2020);
    } else {
      EXPECT_EQ(tick.SecondsLeft, 2);
    }
    // The key that ended the wait is thrown away with anything else typed ahead.
    EXPECT_TRUE(fake->Keys().empty());
    EXPECT_EQ(fake->flushes, 1);
    RemoveTickTimer();
  }
}

// What a backend on the host's clock sleeps by: every pass of a wait that did not end names the
// next tick at which what it reads can change, and the waits for input alone name none.
TEST_F(Input, TheWaitsNameTheNextTickTheyReadAChangeAtAndInputUndoesIt) {
  InstallTickTimer();
  int named = 0;
  // One tick every 3 polls; while what the countdown's wait said holds, it names the tick that
  // counts the next second down, and SecondsLeft stands still until then.
  fake->onPoll = [&named](testing::ScriptedInput& f, int poll) {
    if (poll % 3 == 0) f.Tick();
    if (!platform::QuietWakeHolds()) return;
    ++named;
    EXPECT_EQ(platform::quietWake.Last.UntilTick,
              platform::tickSource.Schedule.Delivered + TicksToNextSecond());
  };
  WaitSecondsOrInput(2);
  EXPECT_EQ(tick.SecondsLeft, 0);
  EXPECT_GT(named, 500);

  // The waits for a click or a key and for the buttons' release: input alone, and any input
  // undoes what they said until their next pass.
  struct Case {
    const char* what;
    void (*wait)();
    testing::ScriptedInput::Sample ending;  // a sample taken at poll 600 on
  } const cases[] = {
      {"a click or a key", WaitClickOrKey, {platform::ButtonLeft, 20, 10}},
      {"the buttons up",
       [] {
         platform::ButtonDown(platform::ButtonLeft);
         WaitButtonsUp();
       },
       {0, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    named = 0;
    const int start = fake->polls;
    fake->onPoll = [&named, &c, start](testing::ScriptedInput& f, int at) {
      const int poll = at - start;
      if (poll % 3 == 0) f.Tick();
      if (platform::QuietWakeHolds()) {
        ++named;
        EXPECT_EQ(platform::quietWake.Last.UntilTick, platform::QuietWake::UntilInput);
      }
      if (poll == 300) {
        platform::PointerMoved(100, 50);
        EXPECT_FALSE(platform::QuietWakeHolds());
      }
      if (poll == 600) {
        f.samples.push_back(c.ending);
        f.samples.push_back({0, 20, 10});
      }
    };
    c.wait();
    EXPECT_GT(fake->polls - start, 600);
    EXPECT_GT(named, 400);
    EXPECT_FALSE(platform::QuietWakeHolds());
  }
  RemoveTickTimer();
}

TEST_F(Input, PollMouseHalvesTheDriverXAndPollButtonsLeavesThePosition) {
  fake->SetMouse(1, 639, 199);
  PollMouse();
  EXPECT_EQ(input.MouseX, 319);
  EXPECT_EQ(input.MouseY, 199);
  EXPECT_EQ(input.MouseButtons(), 1);
  fake->SetMouse(2, 100, 50);
  PollButtons();
  EXPECT_EQ(input.MouseX, 319);
  EXPECT_EQ(input.MouseY, 199);
  EXPECT_EQ(input.MouseButtons(), 2);
  EXPECT_EQ(input.MouseRegisters.Cx, 100);
}

std::uint8_t Cp737(char32_t c) { return static_cast<std::uint8_t>(platform::cp737::FromUnicode(c)); }

TEST(CommandKeys, TheGreekLayoutsKeysGiveTheLatinCommandsAndNothingElseChanges) {
  struct Case {
    char32_t character;
    std::uint8_t place;
    char32_t command;
  } const cases[] = {
      // The Latin layout: every key is its own character; its ';' key has no place.
      {U'b', 0, U'b'},
      {U'p', 0, U'p'},
      {U'P', 0, U'P'},
      {U'q', 0, U'q'},
      {U'x', 0, U'x'},
      {U'n', 0, U'n'},
      {U'N', 0, U'N'},
      {U'o', 0, U'o'},
      {U'O', 0, U'O'},
      {U'c', 0, U'c'},
      {U';', 0, U';'},
      {U':', 0, U':'},
      // The Greek layout, key for key.
      {U'β', 0, U'b'},
      {U'π', 0, U'p'},
      {U'Π', 0, U'P'},
      {U';', 'q', U'q'},
      {U'χ', 0, U'x'},
      {U'ν', 0, U'n'},
      {U'Ν', 0, U'N'},
      {U'ο', 0, U'o'},
      {U'Ο', 0, U'O'},
      {U'υ', 0, U'y'},  // the English yes
      {U'Υ', 0, U'Y'},
      // Keys that are no command on the Latin layout either: Shift with q's place, the c key, the
      // capital B and X, a ';' from another place.
      {U':', 'q', U':'},
      {U'ψ', 0, U'ψ'},
      {U'Β', 0, U'Β'},
      {U'Χ', 0, U'Χ'},
      {U'θ', 0, U'θ'},
      {U';', 'w', U';'},
  };
  for (const Case& c : cases) {
    const std::uint8_t got = CommandKey({Cp737(c.character), c.place});
    EXPECT_EQ(got, Cp737(c.command)) << "U+" << std::hex << std::uint32_t(c.character) << " at '"
                                     << char(c.place ? c.place : '-') << "'";
  }
}

TEST_F(Input, CommandsAreReadAsCommandsAndTheNameEntrysKeysAsTyped) {
  platform::KeyPressed(";", 'q');
  platform::KeyPressed(";");
  platform::KeyPressed("\xA7");  // π
  ReadKeyIfAny();
  EXPECT_EQ(input.LastKey, 'q');
  ReadKeyIfAny();
  EXPECT_EQ(input.LastKey, ';');
  EXPECT_EQ(ReadCommandKey(), 'p');
  platform::KeyPressed(";", 'q');
  platform::KeyPressed("\xA7");
  EXPECT_EQ(ReadKeyChar(), ';');
  EXPECT_EQ(ReadKeyChar(), 0xA7);
}

// Every data file is tested by opening it for reading and writing; its contents do not count.
TEST(FileExists, NeedsANameAFileAndNothingElse) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("binora-file-exists-" + std::to_string(::getpid()));
  fs::create_directories(dir / "a directory");
  { std::ofstream(dir / "empty"); }
  { std::ofstream(dir / "picture") << "GIF89a"; }
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists((dir / "missing").string()));
  EXPECT_FALSE(FileExists((dir / "a directory").string()));
  EXPECT_TRUE(FileExists((dir / "empty").string()));
  EXPECT_TRUE(FileExists((dir / "picture").string()));
  // The test opens the file without emptying it.
  std::string bytes;
  std::getline(std::ifstream(dir / "picture"), bytes);
  EXPECT_EQ(bytes, "GIF89a");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace binora
