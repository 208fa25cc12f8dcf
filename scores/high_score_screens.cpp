// The high-score table page, the game-over entry with the name prompt, and the write error page.
#include "scores/high_score_screens.h"

#include <cstdlib>

namespace binora {

// TODO
void ShowHighScores() { std::abort(); }
// TODO
void EnterHighScore() { std::abort(); }
// TODO
GameText ReadName(std::int16_t, std::int16_t, std::uint8_t, std::uint8_t) { std::abort(); }
// TODO
void ShowScoreWriteError() { std::abort(); }

}  // namespace binora
