// The one game state of the run.
#include "game/game_state.h"

namespace binora {

GameState game;

}  // namespace binora
