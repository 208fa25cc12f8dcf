// Start-up: the resources in their order, the intro and title pages, then the main menu.
#include "shell/startup.h"

#include <array>
#include <cstdint>
#include <new>
#include <string_view>

#include "game/game_state.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/screen.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/data_files.h"
#include "services/images.h"
#include "services/input.h"
#include "services/texts.h"
#include "services/tick_timer.h"
#include "services/way_out.h"
#include "shell/main_menu.h"
#include "shell/reset.h"

namespace binora {

namespace {

// Rows of 6 faces, 4 rows, 50 x 45 cells: qx holds faces 1..24 and qx2 faces 25..48.
void CutFaceGrid(int firstFace) {
  for (int k = 0; k < 24; ++k) {
    const auto x = static_cast<std::int16_t>(50 * (k % 6));
    const auto y = static_cast<std::int16_t>(45 * (k / 6));
    GrabBlock(x, y, static_cast<std::int16_t>(x + 49), static_cast<std::int16_t>(y + 44),
              images.CardFace[firstFace + k].data());
  }
}

void ShowPictureOrFail(std::string_view name) {
  if (!FileExists(name)) FatalLoadError(name);
  ShowPicture(name);
}

// The card back is drawn in a corner of the screen and cut out again. The FillBox calls stop
// one column short, so the back keeps the clear colour 11 as its right-hand column.
void MakeCardBack() {
  ClearScreen(11);
  FillBox(0, 0, 49, 44, 0);
  DrawHLine(0, 49, 0, 252);
  DrawLine(0, 1, 0, 43, 252);
  FillBox(1, 1, 49, 43, 232);
  GrabBlock(0, 0, 49, 44, images.CardBack.data());
}

void DrawTitlePage() {
  // 7 x 5 tiles of face 13; the right-hand column and the bottom row are cut at the edge.
  for (int i = 0; i < 35; ++i)
    PutBlock(static_cast<std::int16_t>(50 * (i % 7)), static_cast<std::int16_t>(45 * (i / 7)),
             images.CardFace[13].data());
  DrawPageTexts(Texts().Title);
}

// A closed window and a break: ends the player asked for.
void ExitToText(std::string_view line, int code) {
  ShutDownToText();
  platform::ConsoleLine(line);
  platform::ExitProcess(code, platform::ExitReason::Interrupted);
}

void OnWindowClosed() { ExitToText("Exiting from binora...", platform::exits::Normal); }
void OnBreak() { ExitToText("^C", platform::exits::Break); }
void OnShutDown() { ShutDownToText(); }

// A failed allocation anywhere ends the program through the shut-down, which frees the font and
// the image buffers first. Should the way out itself run short, the process ends at once.
void OnOutOfMemory() {
  static bool endingForMemory = false;
  if (endingForMemory) platform::ExitProcess(ExitOutOfMemory, platform::ExitReason::Failed);
  endingForMemory = true;
  RunTimeFailure(ExitOutOfMemory, "binora: out of memory");
}

}  // namespace

void RunBinora(Language language) {
  ResetProgram();
  texts.Spoken = language;
  std::set_new_handler(&OnOutOfMemory);
  platform::SetInterruptHandlers({&OnWindowClosed, &OnBreak, &OnShutDown});
  platform::AttachFrameBuffer(screen.Bytes.data());

  InitFont();
  InstallTickTimer();
  // The console already goes through the platform's own text output; nothing to switch.
  if (!ResetMouse()) {
    FreeFont();
    RemoveTickTimer();
    EnterTextMode();
    platform::ConsoleLine("No mouse driver found.");
    platform::ExitProcess(platform::exits::NoMouse, platform::ExitReason::Failed);
  }
  platform::ConsoleLine("Mouse driver found.");
  platform::ConsoleLine("BINORA 2, the memory game of pairs: free software under the MIT licence.");
  WaitMs(900);

  EnterGraphicsMode();
  AllocateImages();
  game.ExtraLifeThreshold = 49900;

  if (!FileExists("qx")) FatalLoadError("qx");
  // Everything black until the intro's palette: the pictures below are cut up unseen.
  BlackOutPalette();
  ShowPicture("qx");
  CutFaceGrid(1);
  ShowPictureOrFail("qx2");
  CutFaceGrid(25);
  ShowPictureOrFail("qx3n");
  GrabBlock(0, 0, 49, 44, images.CardFace[49].data());
  GrabBlock(50, 0, 99, 44, images.CardFace[50].data());
  GrabBlock(150, 0, 199, 44, images.BorderTile.data());
  GrabBlock(200, 5, 249, 42, images.BounceSprite.data());
  MakeCardBack();

  LoadPalette("intro.pal");
  ShowPictureOrFail("intro");
  WaitSecondsOrInput(4);

  LoadPalette("qx.pal");
  DrawTitlePage();
  WaitSecondsOrInput(7);

  MainMenu();

  ShutDownToText();
  platform::ConsoleLine("Exiting from binora...");
  platform::ConsoleLine("Have a nice computing...");
  platform::ExitProcess(platform::exits::Normal, platform::ExitReason::Finished);
}

}  // namespace binora
