// Program start for the gameplay and every library below it.
#pragma once

namespace binora::game {

// ResetScores, then the game, board and level states as they are before the first game.
void ResetGameplay();

}  // namespace binora::game
