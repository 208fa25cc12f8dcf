// The high-score table page, the game-over entry with the name prompt, and the write error page.
#pragma once

#include <cstdint>

#include "gfx/cp737.h"

namespace binora::scores {

// The table page; every entry whose points equal result (the last game's score) is marked.
void ShowHighScores(std::int32_t result);
// The game's result into the table: the name prompt when it makes a place, then the table page.
void EnterHighScore(std::int32_t result);
gfx::GameText ReadName(std::int16_t x, std::int16_t y, std::uint8_t textColour, std::uint8_t fieldColour);
void ShowScoreWriteError();

}  // namespace binora::scores
