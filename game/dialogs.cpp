// The in-game dialogs: the menu question, and the colour shift of the panel's boxes.
#include "game/dialogs.h"

#include "gfx/screen.h"
#include "platform/platform.h"
#include "services/dialog.h"
#include "services/input.h"
#include "services/texts.h"

namespace binora::game {

using namespace gfx;
using namespace services;

void ShiftColours(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t delta) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) {
      auto sx = static_cast<std::int16_t>(x), sy = static_cast<std::int16_t>(y);
      PutPixel(sx, sy, static_cast<std::uint8_t>(GetPixel(sx, sy) + delta));
    }
}

std::uint8_t ConfirmReturnToMenu() {
  std::uint8_t answer = 0;
  OpenDialog();
  DrawPageText(Texts().MenuQuestion);
  DrawYesNoButtons();
  WaitMs(100);

  // LastKey is not cleared first: a yes or no key still held from play answers at once.
  for (;;) {
    ReadKeyIfAny();
    PollMouse();
    if (input.MouseButtons() == 1) {
      if (input.MouseY >= 94 && input.MouseY <= 102 && input.MouseX >= 110 && input.MouseX <= 137) answer = 1;
      WaitButtonsUp();
    }
    // A yes by key leaves the dialog standing: the menu redraws the whole screen anyway.
    if (IsYesKey(input.LastKey)) return 1;
    if (input.MouseButtons() == 1 || IsNoKey(input.LastKey)) break;
    platform::NoChangeUntilInput();
  }

  input.LastKey = KeySpace;
  HidePointer();
  CloseDialog();
  ShowPointer();
  return answer;
}

}  // namespace binora::game
