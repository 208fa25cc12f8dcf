// Start-up, the image buffers, the data-file checks and every way out of the program.
#include "shell/startup.h"

#include <new>
#include <string>

#include "game/game_state.h"
#include "gfx/cp737.h"
#include "gfx/font.h"
#include "gfx/gif_decoder.h"
#include "gfx/palette.h"
#include "gfx/screen.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "scores/high_score_file.h"
#include "shell/input.h"
#include "shell/main_menu.h"
#include "shell/tick_timer.h"

namespace binora {

ImageState images;

namespace {

bool shutDownDone = false;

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
  DrawText(125, 1, 151, "BINORA 2");
  DrawText(10, 10, 202, "Το παιχνίδι μνήμης με τα ζευγάρια"_cp);
  DrawText(5, 35, 232, "Προγραμματισμός, επεξεργασία γραφικών:"_cp);
  DrawText(60, 50, 200, "Η ομάδα του έργου Binora 2"_cp);
  DrawText(5, 65, 232, "Δοκιμές:"_cp);
  DrawText(5, 74, 239, "the Binora 2 reimplementation project");
  DrawText(5, 83, 239, "και όσοι έπαιξαν πρώτοι"_cp);
  DrawText(0, 172, 200, "Ελεύθερο λογισμικό με την άδεια MIT:"_cp);
  DrawText(0, 183, 200, "αντιγράφετε και μοιράζετε ελεύθερα,"_cp);
  DrawText(0, 192, 200, "χωρίς καμία εγγύηση."_cp);
}

void ExitToText(std::string_view line, int code) {
  ShutDownToText();
  platform::ConsoleLine(line);
  platform::ExitProcess(code);
}

void OnWindowClosed() { ExitToText("Exiting from binora...", 0); }
void OnBreak() { ExitToText("^C", 255); }
void OnShutDown() { ShutDownToText(); }

// A failed allocation anywhere ends the program through the shut-down, which frees the font and
// the image buffers first. Should the way out itself run short, the process ends at once.
void OnOutOfMemory() {
  static bool endingForMemory = false;
  if (endingForMemory) platform::ExitProcess(ExitOutOfMemory);
  endingForMemory = true;
  RunTimeFailure(ExitOutOfMemory, "binora: out of memory");
}

}  // namespace

bool FileExists(std::string_view name) {
  // Read and write access, as every data file is opened: a write-protected file counts as missing,
  // and so does anything but a regular file (a directory, a FIFO, a device that never ends).
  return platform::files::IsReadableAndWritableFile(name);
}

void FatalLoadError(std::string_view name) {
  ShutDownToText();
  platform::ConsoleLine("Error loading " + std::string(name) + " file");
  platform::ExitProcess(0);
}

void ShutDownToText() {
  // A break or a closed window may come while a way out is already under way; undo once.
  if (shutDownDone) return;
  shutDownDone = true;
  // A high-score table being written is dropped whole: "score" keeps the old one.
  AbandonHighScoreWrite();
  if (font.table) FreeFont();
  RemoveTickTimer();
  if (images.allocated) ReleaseImages();
  EnterTextMode();
}

void RunTimeFailure(int exitCode, std::string_view message) {
  ShutDownToText();
  platform::ErrorLine(message);
  platform::ExitProcess(exitCode);
}

void AllocateImages() {
  try {
    for (int n = 1; n <= CardFaceCount; ++n) images.CardFace[n].assign(ImageBufferBytes, 0);
    images.CardBack.assign(ImageBufferBytes, 0);
    images.BorderTile.assign(ImageBufferBytes, 0);
    images.StartButtonImage.assign(ImageBufferBytes, 0);
    images.BounceSprite.assign(ImageBufferBytes, 0);
    images.SaveArea.assign(SaveAreaBytes, 0);
  } catch (const std::bad_alloc&) {
    images.allocated = true;  // release what was allocated
    RunTimeFailure(ExitOutOfMemory, "binora: out of memory for the image buffers");
  }
  images.allocated = true;
}

void ReleaseImages() {
  for (auto& face : images.CardFace) std::vector<std::uint8_t>().swap(face);
  std::vector<std::uint8_t>().swap(images.CardBack);
  std::vector<std::uint8_t>().swap(images.BorderTile);
  std::vector<std::uint8_t>().swap(images.StartButtonImage);
  std::vector<std::uint8_t>().swap(images.BounceSprite);
  std::vector<std::uint8_t>().swap(images.SaveArea);
  images.allocated = false;
}

void ShowPicture(std::string_view name) {
  const std::string path(name);
  const platform::files::FileBytes file =
      platform::files::ReadWholeFile(name, platform::files::PictureFileLimit);
  switch (file.problem) {
    case platform::files::ReadProblem::None:
      break;
    case platform::files::ReadProblem::NotARegularFile:
      FatalLoadError(name);
    case platform::files::ReadProblem::TooLarge:
      RunTimeFailure(ExitUnreadableFile, "binora: the picture file " + path + " is larger than " +
                                             std::to_string(platform::files::PictureFileLimit) + " bytes");
    case platform::files::ReadProblem::CannotOpen:
      RunTimeFailure(ExitUnreadableFile, "binora: cannot open the picture file " + path);
    case platform::files::ReadProblem::ReadFailed:
      RunTimeFailure(ExitUnreadableFile, "binora: cannot read the picture file " + path);
  }
  GifDecoder* decoder = GifDecoder::OpenBytes(file.data.get(), file.size);
  if (!decoder) RunTimeFailure(ExitOutOfMemory, "binora: not enough memory to decode " + path);
  decoder->Decode();
  decoder->Close();
}

void RunBinora() {
  std::set_new_handler(&OnOutOfMemory);
  platform::SetInterruptHandlers({&OnWindowClosed, &OnBreak, &OnShutDown});
  platform::AttachFrameBuffer(screen.bytes.data());

  InitFont();
  InstallTickTimer(TickRate);
  // The console already goes through the platform's own text output; nothing to switch.
  if (!ResetMouse()) {
    FreeFont();
    RemoveTickTimer();
    EnterTextMode();
    platform::ConsoleLine("No mouse driver found.");
    platform::ExitProcess(1);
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
  platform::ExitProcess(0);
}

}  // namespace binora
