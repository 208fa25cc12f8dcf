// The in-game dialogs: the menu question, and the colour shift of the panel's boxes.
#pragma once

#include <cstdint>

namespace binora {

// Adds delta to the colour index of every pixel of the rectangle, corners included.
void ShiftColours(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t delta);
// The menu button's question; 1 = yes.
std::uint8_t ConfirmReturnToMenu();

}  // namespace binora
