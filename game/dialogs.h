// Score, the status line's number fields, the colour shift and the menu question.
#pragma once

#include <cstdint>

namespace binora {

// The status line under the board: its row, the score field's column, and the background of its
// number fields (the helps field, on the panel, has its own).
constexpr std::int16_t StatusY = 184;
constexpr std::int16_t ScoreX = 48;
constexpr std::uint8_t FieldBackground = 239;
constexpr std::uint8_t HelpsBackground = 240;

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
