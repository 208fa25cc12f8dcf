// Two tabs' high-score tables: the table kept holds the results of both, placed by the game's rule.
#include "web/score_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scores/high_score_file.h"

namespace {

using binora::scores::HighScoreEntry;
using binora::scores::HighScoreTable;

std::string File(const HighScoreTable& table) {
  std::string bytes;
  for (const auto& e : table) bytes += binora::scores::EncodeHighScoreEntry(e);
  return bytes;
}

HighScoreTable Table(const std::string& bytes) {
  HighScoreTable t;
  EXPECT_EQ(binora::scores::DecodeHighScores(bytes, t), binora::scores::ScoreFileDamage::None);
  return t;
}

// Nine entries of 900, 800, ... 100 points.
HighScoreTable Nine() {
  HighScoreTable t;
  for (int k = 9; k >= 1; --k) t.push_back({"old" + std::to_string(k), 100 * k});
  return t;
}

// The table after one more game's result, as the game writes it.
HighScoreTable With(HighScoreTable t, const HighScoreEntry& e) {
  const int place = binora::scores::FindHighScorePlace(t, e.Points);
  if (place == 0) return t;
  t.insert(t.begin() + (place - 1), e);
  if (t.size() > 10) t.resize(10);
  return t;
}

TEST(ScoreMerge, EachTabsNewResultIsKept) {
  const HighScoreEntry a{"Alfa", 450}, b{"Beta", 50};
  struct Case {
    const char* what;
    HighScoreTable ours, stored, kept;
  };
  const std::vector<Case> cases = {
      {"the other tab wrote in between", With(Nine(), b), With(Nine(), a), With(With(Nine(), a), b)},
      {"nobody else wrote", With(Nine(), b), Nine(), With(Nine(), b)},
      {"this tab had seen the other's result", With(With(Nine(), a), b), With(Nine(), a),
       With(With(Nine(), a), b)},
      // A full table: the first new result pushes the lowest old one out, the second enters no more.
      {"a full table", With(With(Nine(), {"Gama", 10}), b), With(With(Nine(), {"Gama", 10}), a),
       With(With(With(Nine(), {"Gama", 10}), a), b)},
      // The same name and points twice is two results.
      {"a result twice", With(With(Nine(), b), b), With(Nine(), b), With(With(Nine(), b), b)},
  };
  for (const Case& c : cases) {
    auto merged = binora::web::MergeScoreFiles(File(c.ours), File(c.stored));
    ASSERT_TRUE(merged) << c.what;
    EXPECT_EQ(Table(*merged), c.kept) << c.what;
  }
}

TEST(ScoreMerge, ADamagedTableIsNotMerged) {
  const std::string good = File(Nine());
  EXPECT_FALSE(binora::web::MergeScoreFiles(good.substr(0, good.size() - 3), good));
  EXPECT_FALSE(binora::web::MergeScoreFiles(good, good.substr(0, 4)));
}

TEST(ScoreMerge, OnlyAWholeTableOfTheGameIsReadable) {
  const std::string good = File(Nine());
  HighScoreTable eleven = Nine();
  eleven.insert(eleven.end(), {{"x", 1}, {"y", 0}});
  // A record of 200 KB that reads as one entry with a long name: beyond the score file's bound.
  const std::string huge = std::string(200 * 1024, 'A') + "\x01" + "\x41\x01";
  const struct {
    const char* what;
    std::string bytes;
    bool readable;
  } cases[] = {
      {"the game's table", good, true},
      {"an empty table", "", true},
      {"cut inside an entry", good.substr(0, good.size() - 3), false},
      {"eleven entries", File(eleven), false},
      {"200 KB", huge, false},
      {"random bytes", std::string("\x9f\x03\xfe\x41\x00\x7a\x01\xc3", 8), false},
  };
  for (const auto& c : cases) EXPECT_EQ(binora::web::ScoreFileReadable(c.bytes), c.readable) << c.what;
}

}  // namespace
