// Levels, difficulty, time and lives: the difficulty dialog, the level set-up and the pages.
#pragma once

#include <cstdint>

namespace binora {

// The difficulty dialog: sets the game's points, steps and delay, and returns the first level's
// seconds.
std::int16_t ChooseDifficulty();
void PrepareLevel();
void ShowLevelStart(std::int16_t seconds);
void ShowLevel50();
void LoseLife();
void ShowGameOver();

}  // namespace binora
