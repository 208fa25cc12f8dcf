// Unit tests of the tick rules, the input waits, the menu's pointer fence and the one reset, on a
// fake backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/game_state.h"
#include "game/level_loop.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/machine.h"
#include "scores/high_score_file.h"
#include "services/data_files.h"
#include "services/images.h"
#include "services/input.h"
#include "services/tick_timer.h"
#include "services/way_out.h"
#include "shell/main_menu.h"
#include "shell/reset.h"
#include "tests/shell/fake_backend.h"

namespace binora {
namespace {

using testing::FakeBackend;

class ShellUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<FakeBackend>();
    fake = owned.get();
    platform::InstallBackend(std::move(owned));
    platform::mouseDriver.Reset();
    ResetProgram();
  }
  void TearDown() override {
    RemoveTickTimer();
    ResetProgram();
    platform::InstallBackend(nullptr);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) fake->Tick();
  }
  FakeBackend* fake = nullptr;
};

using TickTimer = ShellUnit;

TEST_F(TickTimer, InstallStartsTheSourceAndRemoveStopsItOnce) {
  tick.SubTicks = 42;
  tick.Ticks = 7;
  InstallTickTimer(TickRate);
  EXPECT_EQ(tick.TickDivisor, 11931u);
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
  InstallTickTimer(TickRate);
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
  InstallTickTimer(TickRate);
  tick.Ticks = 32767;
  tick.SecondsLeft = -32768;
  Ticks(100);
  EXPECT_EQ(tick.Ticks, -32669);
  EXPECT_EQ(tick.SecondsLeft, 32767);
}

TEST_F(TickTimer, TheSystemTimerIsPassedTicksAtItsOwnRate) {
  InstallTickTimer(TickRate);
  std::vector<int> chainedOn;
  for (int n = 1; n <= 65536; ++n) {
    std::uint32_t before = tick.ChainedCalls;
    fake->Tick();
    if (tick.ChainedCalls != before && chainedOn.size() < 5) chainedOn.push_back(n);
  }
  EXPECT_EQ(chainedOn, (std::vector<int>{6, 11, 17, 22, 28}));
  // 11931 calls for every 65536 ticks: 18.2 a second, and nothing left over.
  EXPECT_EQ(tick.ChainedCalls, 11931u);
  EXPECT_EQ(tick.ChainAccumulator, 0);
}

using Input = ShellUnit;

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
    fake->onPoll = [&c](FakeBackend& f, int poll) {
      if (poll == 5) f.SetButtons(c.buttons);
      if (poll == 20) f.SetButtons(0);
      if (poll == c.keyAt) f.keys.push_back('k');
    };
    WaitClickOrKey();
    EXPECT_GE(fake->polls, c.endsNoEarlierThan);
    EXPECT_EQ(input.MouseButtons(), c.releasesAfter);
    EXPECT_EQ(fake->keys.size(), c.keyAt != 0 ? 1u : 0u);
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
    InstallTickTimer(TickRate);
    // One tick every 10 polls: the two seconds run out at poll 2000.
    fake->onPoll = [&c](FakeBackend& f, int poll) {
      if (poll % 10 == 0) f.Tick();
      if (poll == 5) f.SetButtons(c.buttons);
      if (poll == 30) f.SetButtons(0);
      if (poll == c.keyAt) f.keys.push_back('k');
    };
    WaitSecondsOrInput(2);
    if (c.endsByTime) {
      EXPECT_EQ(tick.SecondsLeft, 0);
      EXPECT_LT(fake->polls, 2020);
    } else {
      EXPECT_EQ(tick.SecondsLeft, 2);
    }
    // The key that ended the wait is thrown away with anything else typed ahead.
    EXPECT_TRUE(fake->keys.empty());
    EXPECT_EQ(fake->flushes, 1);
    RemoveTickTimer();
  }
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
  EXPECT_EQ(input.MouseRegisters.cx, 100);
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

using MenuPointer = ShellUnit;

// The menu keeps the pointer right of the board: any x left of screen column 249 is sent back
// there, keeping its y. The entry puts it at x 249 and the y of the last left release.
TEST_F(MenuPointer, TheFenceSendsThePointerBackToColumn249) {
  struct Case {
    std::uint16_t driverX;
    bool fenced;
  } const cases[] = {{0, true}, {496, true}, {497, true}, {498, false}, {639, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driverX);
    SetUp();
    font.table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
    AllocateImages();
    input.MouseRegisters.dx = 77;
    fake->onPoll = [&c](FakeBackend& f, int poll) {
      if (poll == 50) f.SetMouse(0, c.driverX, 60);
      if (poll == 200) f.keys.push_back(KeyEsc);
    };
    MainMenu();
    std::vector<std::pair<std::uint16_t, std::uint16_t>> expected = {{498, 77}};
    if (c.fenced) expected.push_back({498, 60});
    EXPECT_EQ(fake->warps, expected);
  }
}

using Reset = ShellUnit;

// Start-up and every fixture rely on the one reset: whatever a run left behind, each library's
// state is that of a fresh start, and the next way out shuts down again, dropping a score write.
TEST_F(Reset, EveryLibrarysStateIsBackToAFreshStart) {
  screen.bytes.fill(9);
  screen.attached = true;
  font.table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
  AllocateImages();
  tick.Ticks = 5;
  tick.SecondsLeft = 3;
  tick.TickDivisor = 11931;
  input.LastKey = 'x';
  input.MouseX = 100;
  input.MouseRegisters.bx = 1;
  wayOut.shutDownDone = true;
  wayOut.DropUnfinishedWrite = nullptr;
  game.Score = 7;
  game.ExtraLifeThreshold = 99900;
  board.PairOf[3] = 2;
  board.FaceOffset = 10;
  level.PairsFound = 4;
  menu.MosaicStep = 5;
  menu.MosaicFace = 9;
  menu.HiddenClicks = 2;

  ResetProgram();

  EXPECT_TRUE(std::all_of(screen.bytes.begin(), screen.bytes.end(), [](auto b) { return b == 0; }));
  EXPECT_FALSE(screen.attached) << "the next graphics mode gives the backend the buffer again";
  EXPECT_FALSE(font.table);
  EXPECT_FALSE(images.allocated);
  EXPECT_TRUE(images.CardBack.empty() && images.CardFace[50].empty() && images.SaveArea.empty());
  EXPECT_EQ(tick.Ticks, 0);
  EXPECT_EQ(tick.SecondsLeft, 0);
  EXPECT_EQ(tick.TickDivisor, 0u);
  EXPECT_EQ(input.LastKey, 0);
  EXPECT_EQ(input.MouseX, 0);
  EXPECT_EQ(input.MouseButtons(), 0);
  EXPECT_FALSE(wayOut.shutDownDone);
  EXPECT_EQ(wayOut.DropUnfinishedWrite, &AbandonHighScoreWrite);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.ExtraLifeThreshold, 0) << "start-up sets it after the reset";
  EXPECT_EQ(board.PairOf[3], 0);
  EXPECT_EQ(board.FaceOffset, 0);
  EXPECT_EQ(level.PairsFound, 0);
  EXPECT_EQ(menu.MosaicStep, 0);
  EXPECT_EQ(menu.MosaicFace, 3);
  EXPECT_EQ(menu.HiddenClicks, 0);
}

}  // namespace
}  // namespace binora
