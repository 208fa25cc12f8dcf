// Program start for the high scores and every library below them.
#pragma once

namespace binora::scores {

// ResetServices, then no score rewrite under way and the shut-down step that drops an
// unfinished one. The file calls (platform::files::fileCalls) are left as they are: a test that puts its
// own in before the start-up keeps them.
void ResetScores();

}  // namespace binora::scores
