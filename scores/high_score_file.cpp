// The high-score file "score": its byte format, loading, the place rule and the rewrite.
#include "scores/high_score_file.h"

#include <cstdlib>

namespace binora {

// TODO
HighScoreTable LoadHighScores() { std::abort(); }
// TODO
int FindHighScorePlace(const HighScoreTable&, std::int32_t) { std::abort(); }
// TODO
bool OpenHighScoresForWriting() { std::abort(); }
// TODO
void WriteHighScoreEntry(const HighScoreEntry&) { std::abort(); }
// TODO
void CloseHighScores() { std::abort(); }

}  // namespace binora
