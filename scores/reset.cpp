// Program start for the high scores and every library below them.
#include "scores/reset.h"

#include "scores/high_score_file.h"
#include "services/reset.h"
#include "services/way_out.h"

namespace binora::scores {

using namespace gfx;
using namespace services;

void ResetScores() {
  ResetServices();
  // A rewrite left over (by a test) is dropped through the file operations that began it.
  AbandonHighScoreWrite();
  wayOut.DropUnfinishedWrite = &AbandonHighScoreWrite;
}

}  // namespace binora::scores
