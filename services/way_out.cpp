// Every way out of the program: the shut-down to text mode and the fatal failures.
#include "services/way_out.h"

#include <string>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/images.h"
#include "services/tick_timer.h"

namespace binora {

WayOutState wayOut;

void FatalLoadError(std::string_view name) {
  ShutDownToText();
  platform::ConsoleLine("Error loading " + std::string(name) + " file");
  platform::ExitProcess(platform::exits::Normal, platform::ExitReason::Failed);
}

void ShutDownToText() {
  // A break or a closed window may come while a way out is already under way; undo once.
  if (wayOut.ShutDownDone) return;
  wayOut.ShutDownDone = true;
  // A high-score table being written is dropped whole: "score" keeps the old one.
  if (wayOut.DropUnfinishedWrite) wayOut.DropUnfinishedWrite();
  if (font.Table) FreeFont();
  RemoveTickTimer();
  if (images.Allocated) ReleaseImages();
  EnterTextMode();
}

void RunTimeFailure(int exitCode, std::string_view message) {
  ShutDownToText();
  platform::ErrorLine(message);
  platform::ExitProcess(exitCode, platform::ExitReason::Failed);
}

}  // namespace binora
