// Program start for the gameplay and every library below it.
#include "game/reset.h"

#include "game/board.h"
#include "game/game_state.h"
#include "game/level_loop.h"
#include "scores/reset.h"

namespace binora::game {

using namespace scores;

void ResetGameplay() {
  ResetScores();
  game = GameState{};
  board = BoardState{};
  level = LevelState{};
}

}  // namespace binora::game
