// The high-score table page, the game-over entry with the name prompt, and the write error page.
#pragma once

#include <cstdint>

#include "gfx/cp737.h"

namespace binora {

void ShowHighScores();
void EnterHighScore();
GameText ReadName(std::int16_t x, std::int16_t y, std::uint8_t textColour, std::uint8_t fieldColour);
void ShowScoreWriteError();

}  // namespace binora
