// Unit tests of the menu's pointer fence and the one reset, on the scripted player.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/game_state.h"
#include "game/level_loop.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/machine.h"
#include "scores/high_score_file.h"
#include "services/images.h"
#include "services/input.h"
#include "services/tick_timer.h"
#include "services/way_out.h"
#include "shell/main_menu.h"
#include "shell/reset.h"
#include "tests/shell/fake_backend.h"

namespace binora {
namespace {

using namespace binora::gfx;
using namespace binora::services;
using namespace binora::scores;
using namespace binora::game;
using namespace binora::shell;
using binora::game::game;  // the game's state, not its namespace

using ShellUnit = testing::FakeBackendTest<ResetProgram>;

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
    font.Table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
    AllocateImages();
    input.MouseRegisters.Dx = 77;
    fake->onPoll = [&c](testing::ScriptedInput& f, int poll) {
      if (poll == 50) f.SetMouse(0, c.driverX, 60);
      if (poll == 200) f.Type({KeyEsc});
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
  screen.Bytes.fill(9);
  screen.Attached = true;
  font.Table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
  AllocateImages();
  tick.Ticks = 5;
  tick.SecondsLeft = 3;
  tick.Installed = true;
  input.LastKey = 'x';
  input.MouseX = 100;
  input.MouseRegisters.Bx = 1;
  wayOut.ShutDownDone = true;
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

  EXPECT_TRUE(std::all_of(screen.Bytes.begin(), screen.Bytes.end(), [](auto b) { return b == 0; }));
  EXPECT_FALSE(screen.Attached) << "the next graphics mode gives the backend the buffer again";
  EXPECT_FALSE(font.Table);
  EXPECT_FALSE(images.Allocated);
  EXPECT_TRUE(images.CardBack.empty() && images.CardFace[50].empty() && images.SaveArea.empty());
  EXPECT_EQ(tick.Ticks, 0);
  EXPECT_EQ(tick.SecondsLeft, 0);
  EXPECT_FALSE(tick.Installed);
  EXPECT_EQ(input.LastKey, 0);
  EXPECT_EQ(input.MouseX, 0);
  EXPECT_EQ(input.MouseButtons(), 0);
  EXPECT_FALSE(wayOut.ShutDownDone);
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
