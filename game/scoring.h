// Scoring: pair points, the time bonus and extra lives, and the status line's number fields.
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

}  // namespace binora
