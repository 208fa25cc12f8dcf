// Scoring: pair points, the time bonus and extra lives, and the status line's number fields.
#include "game/scoring.h"

#include <string>

#include "game/game_state.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "services/tick_timer.h"

namespace binora {

// A changed lives count is drawn in colour 2, unlike the black digits of the game start.
void RedrawLivesField() {
  FillBox(144, 184, 160, 192, FieldBackground);
  DrawText(144, 184, 2, std::to_string(game.Lives));
}

void AddPairPoints() {
  game.Score += game.MatchPoints;
  CheckExtraLife();
  DrawNumber(game.Score, ScoreX, StatusY, FieldBackground, 0);
}

void AddTimeBonus() {
  // The score field is not redrawn here: the next level start shows the new total.
  game.Score += static_cast<std::int32_t>(game.MatchPoints / 14) * tick.SecondsLeft;
}

void CheckExtraLife() {
  if (game.Score <= game.ExtraLifeThreshold) return;
  game.Lives = static_cast<std::int16_t>(game.Lives + 1);
  RedrawLivesField();
  game.ExtraLifeThreshold += 50000;
}

void DrawNumber(std::int32_t value, std::int16_t x, std::int16_t y, std::uint8_t background,
                std::uint8_t colour) {
  std::string text = std::to_string(value);
  int w = static_cast<int>(text.size());
  // A count falling from 10 to 9 must not leave the old second digit standing.
  if (text == "9") w = 2;
  FillBox(x, y, static_cast<std::int16_t>(x + 8 * w), static_cast<std::int16_t>(y + 8), background);
  DrawText(x, y, colour, text);
}

}  // namespace binora
