// One whole game: the game screen, each level's start and the polling loop that plays it.
#include "game/level_loop.h"

#include <memory>
#include <new>

#include "game/board.h"
#include "game/dialogs.h"
#include "game/game_state.h"
#include "game/levels.h"
#include "game/scoring.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/screen.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/data_files.h"
#include "services/dialog.h"
#include "services/exit_confirm.h"
#include "services/images.h"
#include "services/input.h"
#include "services/texts.h"
#include "services/tick_timer.h"
#include "services/way_out.h"

namespace binora::game {

using namespace gfx;
using namespace services;

LevelState level;

namespace {

constexpr std::uint8_t WellColour = 71;
constexpr std::uint8_t FullBarColour = 231;

enum class PassResult { Continue, LevelEnd, LeaveGame };

void DrawGameScreen() {
  FillBox(253, 0, 306, 9, 63);
  FrameBox(253, 0, 306, 9, 102);
  FillBox(253, 10, 275, 188, WellColour);
  FillBox(255, 10, 273, 184, FullBarColour);
  ShiftColours(275, 30, 319, 73, 1);
  FrameBox(275, 30, 319, 73, 0);
  FillBox(277, 37, 320, 50, 232);
  const GameTexts& t = Texts();
  DrawPageText(t.GameMenu);
  FrameBox(277, 37, 319, 50, 102);
  FillBox(277, 53, 320, 66, 232);
  DrawPageText(t.GameExit);
  FrameBox(277, 53, 319, 66, 102);
  ShiftColours(275, 170, 319, 199, 1);
  DrawPageText(t.GameHelp);
  FrameBox(275, 170, 319, 199, 24);
  DrawPageText(t.GameTime);
  DrawPageText(t.GameScore);
  DrawPageText(t.GameLives);
  DrawPageText(t.GameLevel);
  DrawNumber(game.Lives, 144, 184, FieldBackground, 0);
}

void DrawHelps() { DrawNumber(game.Helps, 288, 184, HelpsBackground, 0); }

// A page, a question or the pause must not cost the player any of the level's seconds.
void RestoreSeconds() { tick.SecondsLeft = level.LastSeenSeconds; }

// The help's pair may be the one whose first card is turned up: that attempt is over then, or
// the next card would be compared with a found card and turn it face down for good.
void UseHelp() {
  std::int16_t revealedA = 0, revealedB = 0;
  RevealPair(&revealedA, &revealedB);
  level.PairsFound = static_cast<std::int16_t>(level.PairsFound + 1);
  if (level.TurnedCount == 1 && (revealedA == level.FirstCell || revealedB == level.FirstCell)) {
    level.TurnedCount = 0;
    level.FirstCell = 0;
  }
}

void PauseGame() {
  HidePointer();
  OpenDialog();
  DrawPageText(Texts().Pause);
  ShowPointer();
  WaitMs(100);
  // A right-button pause lasts while the button is held: WaitClickOrKey sees it still down.
  WaitClickOrKey();
  HidePointer();
  CloseDialog();
  ShowPointer();
  input.LastKey = KeySpace;
  RestoreSeconds();
}

// The hidden key q: an empty text screen until q again, then the game exactly as it was.
void HideToTextMode() {
  HidePointer();
  // A block is at most 256 pixels wide, so the screen is kept in two.
  std::unique_ptr<std::uint8_t[]> left(new (std::nothrow) std::uint8_t[ImageBlockBytes(256, 200)]);
  std::unique_ptr<std::uint8_t[]> right(new (std::nothrow) std::uint8_t[ImageBlockBytes(64, 200)]);
  if (!left || !right)
    RunTimeFailure(platform::exits::OutOfMemory, "Not enough memory to hide the game screen");
  GrabBlock(0, 0, 255, 199, left.get());
  GrabBlock(256, 0, 319, 199, right.get());
  EnterTextMode();
  WaitMs(500);
  FlushKeyboard();
  do input.LastKey = ReadCommandKey();
  while (input.LastKey != 'q');
  EnterGraphicsMode();
  LoadPalette("qx.pal");  // the mode switch lost it
  PutBlock(0, 0, left.get());
  left.reset();
  PutBlock(256, 0, right.get());
  right.reset();
  input.LastKey = KeySpace;
  ShowPointer();
  RestoreSeconds();
}

// The card rules of one left click on the board. True when it found the level's last pair.
bool TurnCard() {
  std::int16_t cell = 0;
  std::uint8_t valid = 0;
  CardAt(input.MouseX, input.MouseY, cell, valid);
  if (!valid) return false;
  std::int16_t x = 0, y = 0;
  CardPosition(cell, x, y);
  // The button may stay down over a card: the first card of the attempt and found cards are dead.
  if (cell == level.FirstCell || board.Matched[cell] == 1) return false;

  HidePointer();
  DrawCardFace(x, y, static_cast<std::int16_t>(board.PairOf[cell] + board.FaceOffset));
  ShowPointer();
  level.TurnedCount = static_cast<std::int16_t>(level.TurnedCount + 1);

  if (level.TurnedCount == 1) {
    level.FirstCell = cell;
    level.FirstCellX = x;
    level.FirstCellY = y;
    return false;
  }
  if (board.PairOf[level.FirstCell] == board.PairOf[cell]) {
    AddPairPoints();
    level.PairsFound = static_cast<std::int16_t>(level.PairsFound + 1);
    if (level.PairsFound == 10) return true;
    board.Matched[cell] = 1;
    board.Matched[level.FirstCell] = 1;
    level.TurnedCount = 0;
    return false;
  }
  // The mismatch delay is part of play: the countdown runs on through it.
  WaitMs(game.MismatchDelay);
  HidePointer();
  PutBlock(level.FirstCellX, level.FirstCellY, images.CardBack.data());
  PutBlock(x, y, images.CardBack.data());
  ShowPointer();
  level.TurnedCount = 0;
  level.FirstCell = 0;
  return false;
}

bool LeftButton() { return input.MouseButtons() == 1; }

// The countdown: a new second moves the digits and the bar, and 0 costs a life. True at game over.
bool CountDown() {
  std::int16_t seconds = tick.SecondsLeft;
  if (seconds == level.LastSeenSeconds) return false;
  level.LastSeenSeconds = seconds;
  DrawNumber(seconds, 256, 192, FieldBackground, 0);
  AdvanceTimeBar();
  if (seconds <= 0) {
    // The same board goes on, with any card of the current attempt still turned up.
    tick.SecondsLeft = game.LevelTime;
    ResetTimeBar(game.LevelTime);
    FillBox(255, 10, 273, 184, FullBarColour);
    LoseLife();
  }
  return game.Lives == -1;
}

// One help spent: its pair turned up and scored. True when it was the level's last pair.
bool SpendHelp() {
  game.Helps = static_cast<std::int16_t>(game.Helps - 1);
  HidePointer();
  DrawHelps();
  UseHelp();
  return level.PairsFound == 10;
}

// The key read at the end of the previous pass.
PassResult ObeyKey() {
  switch (input.LastKey) {
    case 'b':
      // With no help left the b stays pending, to be spent as soon as a help is earned.
      if (game.Helps > 0) {
        const bool last = SpendHelp();
        input.LastKey = KeySpace;
        ShowPointer();
        AddPairPoints();
        if (last) return PassResult::LevelEnd;
      }
      break;
    case 'c':
      game.Helps = static_cast<std::int16_t>(game.Helps + 10);
      DrawHelps();
      input.LastKey = KeySpace;
      break;
    case KeyEsc:
      ConfirmExit();
      RestoreSeconds();
      input.LastKey = KeySpace;
      break;
    case 'q':
      HideToTextMode();
      break;
    default:
      break;
  }
  return PassResult::Continue;
}

// The bar is redrawn every second without hiding the pointer, so the pointer keeps off it.
void KeepPointerOffBar() {
  if (input.MouseX < 238 || (input.MouseX > 273 && level.PointerHidden == 1)) {
    ShowPointer();
    level.PointerHidden = 0;
  }
  if (input.MouseX > 238 && input.MouseX < 273 && level.PointerHidden == 0) {
    HidePointer();
    level.PointerHidden = 1;
  }
}

PassResult RunPass() {
  PollMouse();
  if (CountDown()) {
    ShowGameOver();
    return PassResult::LeaveGame;
  }
  if (const PassResult keyResult = ObeyKey(); keyResult != PassResult::Continue) return keyResult;
  if (input.MouseButtons() == 2 || input.LastKey == 'p' || input.LastKey == 'P') PauseGame();
  KeepPointerOffBar();

  // Each test looks at the buttons and position as the step before left them: a click that
  // answers a question no also counts where it was made.
  if (LeftButton() && input.MouseX >= 278 && input.MouseX <= 318 && input.MouseY >= 37 &&
      input.MouseY <= 49) {
    WaitButtonsUp();
    const std::uint8_t menuAnswer = ConfirmReturnToMenu();
    RestoreSeconds();
    if (menuAnswer == 1) {
      input.LastKey = KeySpace;
      return PassResult::LeaveGame;
    }
  }
  if (LeftButton() && input.MouseX >= 278 && input.MouseX <= 318 && input.MouseY >= 53 &&
      input.MouseY <= 65) {
    WaitButtonsUp();
    ConfirmExit();
    RestoreSeconds();
  }
  // No wait for the release here: a held button spends one help every pass.
  if (LeftButton() && input.MouseX >= 275 && input.MouseY >= 170 && game.Helps > 0) {
    const bool last = SpendHelp();
    WaitMs(100);
    ShowPointer();
    AddPairPoints();
    WaitMs(100);
    if (last) return PassResult::LevelEnd;
  }
  if (LeftButton() && input.MouseY <= 180 && input.MouseX <= 246) {
    if (TurnCard()) return PassResult::LevelEnd;
  }

  ReadKeyIfAny();
  if (input.LastKey == 'x') return PassResult::LeaveGame;
  // Until input, only the countdown's next second changes what the pass reads.
  platform::NextChangeInTicks(TicksToNextSecond());
  return PassResult::Continue;
}

void StartLevel() {
  HidePointer();
  DrawNumber(game.Level, 232, 184, FieldBackground, 0);
  DrawHelps();
  DrawNumber(game.Score, ScoreX, StatusY, FieldBackground, 0);
  WaitButtonsUp();
  PrepareLevel();
  // A pointer hidden over the bar at the end of the last level is shown again by the two
  // ShowPointer calls below, which balance the HidePointer above either way.
  level.PointerHidden = 0;
  FillBox(255, 10, 273, 184, FullBarColour);
  DrawNumber(game.LevelTime, 256, 192, FieldBackground, 0);
  ShowLevelStart(game.LevelTime);
  DealCards();
  DrawBoardFaceDown();
  ShowPointer();
  for (std::size_t cell = 1; cell <= CellCount; ++cell) board.Matched[cell] = 0;
  level.TurnedCount = 0;
  level.FirstCell = 0;
  level.PairsFound = 0;
  ResetTimeBar(game.LevelTime);
  ShowPointer();
  // The countdown starts only now: the start page and the look at the faces are free.
  tick.SecondsLeft = game.LevelTime;
  level.LastSeenSeconds = game.LevelTime;
}

}  // namespace

void ResetTimeBar(std::int16_t seconds) {
  level.BarStep = static_cast<std::int16_t>(180 / seconds);
  level.BarRemainder = static_cast<std::int16_t>(180 % seconds);
  if (level.BarRemainder > 0)
    level.BarExtra = static_cast<std::int16_t>(level.BarRemainder * level.BarRemainder);
  level.BarPos = static_cast<std::int16_t>(10 - level.BarStep);
}

void AdvanceTimeBar() {
  level.BarPos = static_cast<std::int16_t>(level.BarPos + level.BarStep);
  FillBox(255, level.BarPos, 273, static_cast<std::int16_t>(level.BarPos + level.BarStep), WellColour);
  // The 180 mod t rows left over are spread one each over the first seconds of the period.
  if (level.BarRemainder > 0 && level.BarExtra % level.BarRemainder == 0 && level.BarExtra > 0) {
    level.BarPos = static_cast<std::int16_t>(level.BarPos + 1);
    level.BarExtra = static_cast<std::int16_t>(level.BarExtra - level.BarRemainder);
  }
}

void PlayGame() {
  for (std::int16_t y : {0, 45, 65, 110, 155}) PutBlock(270, y, images.BorderTile.data());
  game.Level = 1;
  board.FaceOffset = 0;
  game.MatchPoints = 0;
  tick.SecondsLeft = 0;
  input.LastKey = KeySpace;
  game.Helps = 2;
  game.Lives = 2;
  game.Score = 0;
  DrawGameScreen();
  ShowPointer();
  game.LevelTime = ChooseDifficulty();

  for (;;) {
    StartLevel();
    PassResult result;
    do result = RunPass();
    while (result == PassResult::Continue);
    if (result == PassResult::LeaveGame) break;
    game.Level = static_cast<std::int16_t>(game.Level + 1);
    game.Helps = static_cast<std::int16_t>(game.Helps + 1);
    AddTimeBonus();
  }

  if (level.PointerHidden == 1) {
    ShowPointer();
    level.PointerHidden = 0;
  }
}

}  // namespace binora::game
