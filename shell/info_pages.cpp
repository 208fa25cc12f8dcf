// The instructions and information pages of the main menu.
#include "shell/info_pages.h"

#include <array>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "services/input.h"
#include "services/texts.h"

namespace binora {

namespace {

// 25 bands of 9 rows each overdrawn by the next; the last one's bottom row is off the screen.
void DrawPage(std::uint8_t baseColour, std::span<const PageText> texts) {
  for (int k = 0; k <= 24; ++k)
    FillBox(0, static_cast<std::int16_t>(8 * k), 320, static_cast<std::int16_t>(8 * k + 8),
            static_cast<std::uint8_t>(baseColour + k));
  DrawPageTexts(texts);
  WaitClickOrKey();
}

}  // namespace

void ShowInstructions() { DrawPage(176, Texts().Instructions); }
void ShowInformation() { DrawPage(112, Texts().Information); }

}  // namespace binora
