// Levels, difficulty, time and lives: the difficulty dialog, the level set-up and the pages.
#pragma once

#include <cstdint>

namespace binora {

void ChooseDifficulty();
void PrepareLevel();
void ShowLevelStart(std::int16_t seconds);
void ShowLevel50();
void LoseLife();
void ShowGameOver();

}  // namespace binora
