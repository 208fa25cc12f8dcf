// The exit question ("Εξοδος σίγουρα?") with yes and no, over whatever screen called it.
#include "services/exit_confirm.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "services/dialog.h"
#include "services/input.h"
#include "services/texts.h"
#include "services/way_out.h"

namespace binora::services {

using namespace gfx;

void ConfirmExit() {
  HidePointer();
  OpenDialog();
  DrawPageText(Texts().ExitQuestion);
  DrawYesNoButtons();
  WaitMs(100);
  ShowPointer();

  // LastKey is not cleared first: the caller's last key counts as an answer on the first pass.
  for (;;) {
    PollMouse();
    if (input.MouseButtons() == 1) {
      // Only the inner part of the yes button answers yes; a left click anywhere else is no.
      if (input.MouseY >= 94 && input.MouseY <= 102 && input.MouseX >= 110 && input.MouseX <= 137)
        input.LastKey = static_cast<std::uint8_t>(Texts().YesKeys.front());
      // Afterwards MouseButtons holds the release count: 1 for the click just made.
      WaitButtonsUp();
    }
    ReadKeyIfAny();
    if (IsYesKey(input.LastKey)) {
      ShutDownToText();
      platform::ConsoleLine("Exiting from binora...");
      platform::ExitProcess(platform::exits::Normal, platform::ExitReason::Finished);
    }
    if (input.MouseButtons() == 1 || IsNoKey(input.LastKey)) break;
    platform::NoChangeUntilInput();
  }

  HidePointer();
  input.LastKey = KeySpace;
  CloseDialog();
  ShowPointer();
}

}  // namespace binora::services
