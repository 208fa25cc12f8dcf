// The merge of two tabs' high-score tables.
#include "web/score_merge.h"

#include <algorithm>

#include "platform/file_io.h"
#include "scores/high_score_file.h"

namespace binora::web {

using namespace binora::scores;

bool ScoreFileReadable(std::string_view bytes) {
  HighScoreTable table;
  return bytes.size() <= platform::files::ScoreFileLimit &&
         DecodeHighScores(bytes, table) == ScoreFileDamage::None;
}

std::optional<std::string> MergeScoreFiles(std::string_view ours, std::string_view stored) {
  HighScoreTable mine, table;
  if (!ScoreFileReadable(ours) || !ScoreFileReadable(stored)) return std::nullopt;
  DecodeHighScores(ours, mine);
  DecodeHighScores(stored, table);
  HighScoreTable unmatched = table;  // the stored entries not yet paired with one of ours
  for (const HighScoreEntry& e : mine) {
    auto same = std::find(unmatched.begin(), unmatched.end(), e);
    if (same != unmatched.end()) {
      unmatched.erase(same);
      continue;
    }
    PlaceHighScore(table, e);
  }
  std::string bytes;
  for (const HighScoreEntry& e : table) bytes += EncodeHighScoreEntry(e);
  return bytes;
}

}  // namespace binora::web
