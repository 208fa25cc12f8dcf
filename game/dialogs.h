// Score, the status line's number fields, the colour shift and the menu question.
#pragma once

#include <cstdint>

namespace binora {

void AddPairPoints();
void AddTimeBonus();
void CheckExtraLife();
// The lives field after a change: its box cleared and Lives drawn in colour 2.
void RedrawLivesField();
// value in decimal on a box only as wide as the number ("9" clears two cells).
void DrawNumber(std::int32_t value, std::int16_t x, std::int16_t y, std::uint8_t background,
                std::uint8_t colour);
// Adds delta to the colour index of every pixel of the rectangle, corners included.
void ShiftColours(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t delta);
// The menu button's question; 1 = yes.
std::uint8_t ConfirmReturnToMenu();

}  // namespace binora
