// The one game state of the run.
#include "game/game_state.h"

namespace binora::game {

GameState game;

}  // namespace binora::game
