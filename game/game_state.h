// The state of one game, alive for the whole run and reset at each game start.
#pragma once

#include <cstdint>

namespace binora::game {

struct GameState {
  std::int16_t Level = 0;
  std::int16_t Lives = 0;
  std::int16_t Helps = 0;
  std::int32_t Score = 0;
  std::int16_t MatchPoints = 0;
  std::int16_t LevelTime = 0;
  std::uint16_t MismatchDelay = 0;  // ms
  std::uint8_t TimeStep = 0;
  std::uint8_t PointStep = 0;
  // Set once per run at start-up; a new game does not reset it.
  std::int32_t ExtraLifeThreshold = 0;
};
extern GameState game;

}  // namespace binora::game
