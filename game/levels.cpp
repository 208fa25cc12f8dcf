// Levels, difficulty, time and lives: the difficulty dialog, each level's set-up and its pages.
#include "game/levels.h"

#include <string>

#include "game/board.h"
#include "game/game_state.h"
#include "game/scoring.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "scores/high_score_screens.h"
#include "services/dialog.h"
#include "services/input.h"
#include "services/texts.h"

namespace binora::game {

using namespace gfx;
using namespace services;
using namespace scores;

namespace {

struct Difficulty {
  std::int16_t Top, Bottom;  // the button's box; its sensitive rows start at top + 2
  std::int16_t FirstSeconds;
  std::int16_t MatchPoints;
  std::uint16_t MismatchDelay;  // ms
  std::uint8_t TimeStep, PointStep;
};

const Difficulty Difficulties[3] = {
    {76, 88, 70, 200, 500, 6, 20},
    {91, 103, 55, 300, 400, 4, 30},
    {106, 118, 40, 400, 300, 3, 40},
};

// Normal is the one setting whose time steps need two extra cuts to reach 10 s at level 20.
constexpr std::uint8_t NormalTimeStep = 4;

// The easy button answers only from row 78; the other two answer over their whole box.
int ChosenDifficulty() {
  if (input.MouseButtons() != 1 || input.MouseX < 104 || input.MouseX > 171) return -1;
  if (input.MouseY >= 78 && input.MouseY <= 88) return 0;
  if (input.MouseY >= 91 && input.MouseY <= 103) return 1;
  if (input.MouseY >= 106 && input.MouseY <= 118) return 2;
  return -1;
}

void DrawDecimal(std::int16_t x, std::int16_t y, std::int32_t value) {
  DrawText(x, y, 1, std::to_string(value));
}

}  // namespace

std::int16_t ChooseDifficulty() {
  HidePointer();
  FillBox(70, 40, 248, 140, 63);
  FrameBox(70, 40, 248, 140, 94);
  FrameBox(71, 41, 247, 139, 154);
  FrameBox(72, 42, 246, 138, 94);
  DrawPageText(Texts().ChooseDifficulty);
  for (int k = 0; k < 3; ++k) {
    const Difficulty& d = Difficulties[k];
    FillBox(104, d.Top, 172, d.Bottom, 247);
    FrameBox(104, d.Top, 172, d.Bottom, 0);
    DrawText(106, static_cast<std::int16_t>(d.Top + 2), 1, Texts().Difficulties[std::size_t(k)]);
  }
  WaitMs(100);
  ShowPointer();

  // Only a left click on a button counts; the keyboard is not read at all.
  int choice;
  for (;;) {
    PollMouse();
    choice = ChosenDifficulty();
    if (choice >= 0) break;
    platform::NoChangeUntilInput();
  }

  const Difficulty& d = Difficulties[choice];
  game.MatchPoints = d.MatchPoints;
  game.MismatchDelay = d.MismatchDelay;
  game.TimeStep = d.TimeStep;
  game.PointStep = d.PointStep;
  HidePointer();
  ShowPointer();
  return d.FirstSeconds;
}

void PrepareLevel() {
  if (game.Level < 6) {
    board.FaceOffset = static_cast<std::int16_t>(board.FaceOffset + 10);
    if (game.Level == 1) board.FaceOffset = 0;
  } else {
    platform::Randomize();
    board.FaceOffset = static_cast<std::int16_t>(platform::Random(40));
  }
  if (game.Level <= 20 && game.Level % 2 == 0) {
    game.LevelTime = static_cast<std::int16_t>(game.LevelTime - game.TimeStep);
    game.MatchPoints = static_cast<std::int16_t>(game.MatchPoints + game.PointStep);
  }
  if (game.Level == 50) ShowLevel50();
  if (game.TimeStep == NormalTimeStep && game.Level == 5)
    game.LevelTime = static_cast<std::int16_t>(game.LevelTime - 3);
  if (game.TimeStep == NormalTimeStep && game.Level == 15)
    game.LevelTime = static_cast<std::int16_t>(game.LevelTime - 2);
}

void ShowLevelStart(std::int16_t seconds) {
  DrawBoardFaceDown();
  OpenDialog();
  const GameTexts& t = Texts();
  DrawPageText(t.LevelWord);
  DrawDecimal(160, 64, game.Level);
  DrawPageText(t.LevelTime);
  DrawDecimal(168, 80, seconds);
  DrawPageText(t.LevelSeconds);
  DrawPageText(t.PressKey);
  WaitClickOrKey();
  CloseDialog();
}

void ShowLevel50() {
  HidePointer();
  OpenDialog();
  DrawPageTexts(Texts().Level50);
  WaitClickOrKey();
  CloseDialog();
  ShowPointer();
}

void LoseLife() {
  HidePointer();
  game.Lives = static_cast<std::int16_t>(game.Lives - 1);
  RedrawLivesField();
  OpenDialog();
  DrawPageTexts(Texts().LifeLost);
  WaitMs(800);  // so that a click meant for a card does not close the page at once
  WaitClickOrKey();
  CloseDialog();
  ShowPointer();
}

void ShowGameOver() {
  HidePointer();
  OpenDialog();
  DrawPageTexts(Texts().GameOver);
  WaitClickOrKey();
  // The high-score pages draw over this dialog; it is never closed.
  EnterHighScore(game.Score);
  ShowPointer();
}

}  // namespace binora::game
