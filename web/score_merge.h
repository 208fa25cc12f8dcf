// Two tabs of the page share one high-score table in the browser's storage. When a tab writes
// its table, the one stored meanwhile by another tab may hold results this tab never saw: the
// stored table takes this tab's new results in, each at the place the game's own rule gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace binora::web {

// Whether bytes read as a score file the game plays with: at most the score file's bound, every
// entry whole, at most ten.
bool ScoreFileReadable(std::string_view bytes);

// The score file that holds the results of both: every entry of stored, and the entries of ours
// beyond those stored already holds (an entry is a name with its points; a pair that both hold
// twice is kept twice), at most ten. Nothing when either cannot be read as a score file.
std::optional<std::string> MergeScoreFiles(std::string_view ours, std::string_view stored);

}  // namespace binora::web
