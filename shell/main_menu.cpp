// The main menu: the five buttons, the idle mosaic and the hidden sprite screen.
#include "shell/main_menu.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/board.h"
#include "game/dialogs.h"
#include "game/game_state.h"
#include "game/level_loop.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "scores/high_score_screens.h"
#include "services/exit_confirm.h"
#include "services/images.h"
#include "services/input.h"
#include "services/texts.h"
#include "services/tick_timer.h"
#include "shell/info_pages.h"

namespace binora::shell {

using namespace gfx;
using namespace services;
using namespace scores;
using namespace game;
using game::game;  // the game's state, not its namespace

MenuState menu;

namespace {

constexpr int ButtonCount = 5;
constexpr std::int16_t ButtonLeft = 277;
constexpr std::uint8_t ButtonFill = 232, ButtonFrame = 102;
constexpr std::uint8_t LitFill = 201, LitFrame = 148;
// Driver x of screen column 249, the board's right-hand column: the pointer is kept right of it.
constexpr std::uint16_t FenceDriverX = 498;
// The mosaic lays its next card when Ticks reads this.
constexpr std::int16_t MosaicStepTicks = 10;

constexpr std::int16_t ButtonBottom(int k) { return static_cast<std::int16_t>(34 + 16 * (k - 1)); }

// The button whose box holds the pointer, or 0: the rows between the boxes belong to none.
int ButtonUnderPointer() {
  if (input.MouseX < ButtonLeft) return 0;
  for (int k = 1; k <= ButtonCount; ++k)
    if (input.MouseY >= ButtonBottom(k) - 13 && input.MouseY <= ButtonBottom(k)) return k;
  return 0;
}

void HighlightButton(int k) {
  if (menu.HighlightOn && menu.HighlightedButton == k) return;
  if (menu.HighlightedButton != k) {
    HidePointer();
    DrawMenuButton(menu.HighlightedButton, ButtonFill, ButtonFrame);
    ShowPointer();
  }
  menu.HighlightedButton = static_cast<std::uint8_t>(k);
  HidePointer();
  menu.HighlightOn = true;
  DrawMenuButton(k, LitFill, LitFrame);
  ShowPointer();
}

void UnhighlightButton() {
  if (!menu.HighlightOn) return;
  menu.HighlightOn = false;
  HidePointer();
  DrawMenuButton(menu.HighlightedButton, ButtonFill, ButtonFrame);
  ShowPointer();
}

// The menu tests Ticks and SecondsLeft for exact values, so every screen it opens runs between
// a save and a restore of both: the mosaic and the face change go on where they stopped.
struct SavedCounters {
  std::int16_t Seconds = tick.SecondsLeft;
  std::int16_t Ticks = tick.Ticks;
  void Restore() const {
    tick.SecondsLeft = Seconds;
    tick.Ticks = Ticks;
  }
};

void RedrawAfterPage() {
  DrawMenuScreen();
  // HighlightOn stays set, so the next pass redraws whichever button is under the pointer.
  menu.HighlightedButton = 0;
  RedrawMosaic(menu.MosaicStep, menu.MosaicCycle, menu.MosaicFace);
  ShowPointer();
}

void RunButtonAction(int k) {
  if (k == 1) {
    SavedCounters saved;
    WaitButtonsUp();
    HidePointer();
    StartButtonSlide();
    PlayGame();
    menu.HiddenClicks = 0;
    HidePointer();
    RedrawAfterPage();
    saved.Restore();
    return;
  }
  if (k == 5) {
    SavedCounters saved;
    WaitButtonsUp();
    ConfirmExit();
    ShowPointer();
    saved.Restore();
    return;
  }
  HidePointer();
  SavedCounters saved;
  WaitButtonsUp();
  if (k == 2) ShowInstructions();
  if (k == 3) ShowHighScores(game.Score);
  if (k == 4) ShowInformation();
  RedrawAfterPage();
  saved.Restore();
}

void UpdateEntry31() {
  if (menu.HighlightOn && !menu.Entry31Lit) {
    SetPaletteEntry(31, 63, 0, 0);
    menu.Entry31Lit = true;
  } else if (!menu.HighlightOn && menu.Entry31Lit) {
    SetPaletteEntry(31, 63, 63, 40);
    menu.Entry31Lit = false;
  }
}

void PutFace(std::int16_t cell, int face) {
  std::int16_t x = 0, y = 0;
  CardPosition(cell, x, y);
  PutBlock(x, y, images.CardFace[face].data());
}

void MosaicStepIfDue() {
  if (tick.Ticks != MosaicStepTicks) return;
  ++menu.MosaicStep;
  ++menu.MosaicCycle;
  // The first pass of a cycle lays face 45 over the board, the second the current face.
  PutFace(menu.MosaicStep, menu.MosaicCycle <= 20 ? 45 : menu.MosaicFace);
  if (menu.MosaicStep == 20) menu.MosaicStep = 0;
  if (menu.MosaicCycle == 40) menu.MosaicCycle = 0;
  tick.Ticks = 0;
}

}  // namespace

void MainMenu() {
  DrawMenuScreen();
  GrabBlock(277, 22, 319, 34, images.StartButtonImage.data());
  DrawBoardFaceDown();
  // DX is what the last wait left: the y of the driver's last left release.
  SetPointerPosition(FenceDriverX, input.MouseRegisters.Dx);
  ShowPointer();
  menu = MenuState{};
  tick.Ticks = 0;
  tick.SecondsLeft = 5;

  for (;;) {
    if (tick.SecondsLeft == 0) {
      tick.SecondsLeft = 4;
      menu.MosaicFace = menu.MosaicFace >= 49 ? 1 : static_cast<std::uint8_t>(menu.MosaicFace + 1);
    }
    MosaicStepIfDue();
    PollMouse();
    if (int k = ButtonUnderPointer(); k != 0) {
      HighlightButton(k);
      if (input.MouseButtons() == 1) RunButtonAction(k);
    } else {
      UnhighlightButton();
    }
    // From here on MouseX, MouseY and the buttons are what an action left, not a fresh poll.
    UpdateEntry31();
    if (input.MouseX < 249) SetPointerPosition(FenceDriverX, input.MouseRegisters.Dx);
    if (input.MouseX >= 268 && input.MouseButtons() == 1 && input.MouseY >= 111 && input.MouseY <= 146)
      HiddenSpriteScreen();
    ReadKeyIfAny();
    if (input.LastKey == KeyEsc) return;
    // Until input, only the mosaic's next cell and the next second (the face change) are due.
    platform::NextChangeInTicks(std::min(TicksUntilTicksReads(MosaicStepTicks), TicksToNextSecond()));
  }
}

void DrawMenuScreen() {
  // The tiles overlap one another and the board; the cells drawn later cover x 0..249, y 0..179.
  // clang-format off
  static constexpr std::array<std::array<std::int16_t, 2>, 16> BorderTiles = {{
      {220, 155}, {220, 110}, {220, 65}, {220, 20}, {270, 155}, {270, 110}, {270, 65}, {270, 20},
      {270, 0}, {220, 0}, {220, 155}, {170, 155}, {120, 155}, {70, 155}, {20, 155}, {0, 155}}};
  // clang-format on
  for (const auto& [x, y] : BorderTiles) PutBlock(x, y, images.BorderTile.data());
  DrawLine(250, 0, 250, 180, 102);
  DrawHLine(0, 250, 180, 102);
  ShiftColours(260, 1, 319, 107, 1);
  FrameBox(260, 1, 319, 107, 102);
  DrawPageText(Texts().MenuHeading);
  for (int k = 1; k <= ButtonCount; ++k) DrawMenuButton(k, ButtonFill, ButtonFrame);
  PutBlock(269, 111, images.CardFace[45].data());
  FrameBox(268, 110, 319, 156, 0);
  // Six cells end at x 312: a seventh would reach x 320, past the panel into the next row.
  DrawText(265, 158, 0, "(c)MIT");
  PutBlockTransparent(267, 164, images.BounceSprite.data());
}

void DrawMenuButton(int k, std::uint8_t fill, std::uint8_t frame) {
  if (k < 1 || k > ButtonCount) return;
  const std::int16_t y2 = ButtonBottom(k);
  FillBox(ButtonLeft, static_cast<std::int16_t>(y2 - 13), 320, y2, fill);
  DrawText(280, static_cast<std::int16_t>(y2 - 10), 1, Texts().MenuButtons[std::size_t(k)]);
  FrameBox(ButtonLeft, static_cast<std::int16_t>(y2 - 13), 319, y2, frame);
}

void RedrawMosaic(std::int16_t step, std::int16_t cycle, std::uint8_t face) {
  // Cells 1..step hold what the current pass laid, the rest what the pass before it laid.
  const int first = cycle <= 20 ? 45 : face;
  const int second = cycle <= 20 ? (face <= 1 ? 48 : face - 1) : 45;
  for (std::int16_t cell = 1; cell <= step + 1; ++cell) PutFace(cell, first);
  for (std::int16_t cell = static_cast<std::int16_t>(step + 1); cell <= 20; ++cell) PutFace(cell, second);
}

void StartButtonSlide() {
  // Nothing is erased between the draws: the button smears down over the others and back.
  for (std::int16_t y = 22; y <= 84; ++y) {
    PutBlock(ButtonLeft, y, images.StartButtonImage.data());
    WaitMs(5);
  }
  for (std::int16_t y = 85; y >= 38; --y) {
    PutBlock(ButtonLeft, y, images.StartButtonImage.data());
    WaitMs(5);
  }
}

void HiddenSpriteScreen() {
  ++menu.HiddenClicks;
  const std::int16_t clickX = input.MouseX, clickY = input.MouseY;
  SavedCounters saved;
  HidePointer();
  FrameBox(268, 110, 319, 156, 148);
  WaitButtonsUp();

  std::int16_t x = 267, y = 164, dx = -1, dy = -1;
  // Odd entries bounce the sprite around, even ones scatter it at random places.
  const bool bounce = (menu.HiddenClicks % 2) == 1;
  do {
    PollMouse();
    std::uint16_t delay = 0;
    if (bounce) {
      delay = 20;
      if (x > 267 || x < 1) dx = static_cast<std::int16_t>(-dx);
      if (y > 164 || y < 1) dy = static_cast<std::int16_t>(-dy);
      x = static_cast<std::int16_t>(x + dx);
      y = static_cast<std::int16_t>(y + dy);
    } else {
      delay = 30;
      x = static_cast<std::int16_t>(platform::Random(267));
      y = static_cast<std::int16_t>(platform::Random(164));
    }
    // The lowest rows of the sprite fall into the unseen tail of the Screen.
    PutBlockTransparent(x, y, images.BounceSprite.data());
    WaitMs(delay);
  } while (input.MouseX == clickX && input.MouseY == clickY && !KeyWaiting());

  // The key that ended the screen is left for the menu pass to read.
  DrawMenuScreen();
  RedrawMosaic(menu.MosaicStep, menu.MosaicCycle, menu.MosaicFace);
  FrameBox(268, 110, 319, 156, 0);
  ShowPointer();
  saved.Restore();
}

}  // namespace binora::shell
