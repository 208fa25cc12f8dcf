// One whole game: the game screen, the level starts and the polling loop of a level.
#pragma once

#include <cstdint>

namespace binora {

struct LevelState {
  std::int16_t PairsFound = 0;
  std::int16_t TurnedCount = 0;
  std::int16_t FirstCell = 0;
  std::int16_t FirstCellX = 0, FirstCellY = 0;
  std::int16_t LastSeenSeconds = 0;
  std::int16_t BarStep = 0, BarRemainder = 0, BarExtra = 0, BarPos = 0;
  std::uint8_t PointerHidden = 0;
};
extern LevelState level;

// Called by the menu with the pointer hidden; returns with it shown.
void PlayGame();

// The time bar of 180 rows used up in `seconds` changes of SecondsLeft.
void ResetTimeBar(std::int16_t seconds);
// One second's share of the bar painted in the well's colour; does not hide the pointer.
void AdvanceTimeBar();

}  // namespace binora
