// The window closed at any moment of a long session: every run leaves through the close's way
// out, and "score" is always the old table or the whole new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"

namespace binora::hardening {
namespace {

using testing::LoadRawShot;
using testing::RawShot;
using testing::ScratchDir;

constexpr int SweepRuns = 200;

// Shots of the session that show it reaches each page and dialog at the moment the script
// expects it, checked by a pixel only that page or dialog draws there.
struct Sight {
  std::uint64_t ms;
  const char* what;
  int x, y;
  std::uint8_t colour;
};
constexpr Sight kSights[] = {
    {13000, "instructions bands", 319, 196, 200},
    {14500, "table page bands", 0, 0, 180},
    {16000, "information bands", 319, 196, 136},
    {17500, "exit question frame", 100, 60, 94},
    {19500, "hidden screen frame", 268, 110, 148},
    {22000, "difficulty dialog frame", 70, 40, 94},
    {23000, "level page frame", 100, 60, 94},
    {27000, "pause frame", 100, 60, 94},
    {31500, "exit question frame in the game", 100, 60, 94},
    {33500, "menu question frame", 100, 60, 94},
    {155000, "game-over page frame", 100, 60, 94},
    {156500, "empty name field", 120, 96, 247},
    {159500, "new table page bands", 0, 0, 180},
};

TEST(WindowClose, TheSessionReachesEveryPageAndEndsWithTheNewTable) {
  ScratchDir dir;
  PrepareGameDir(dir);
  std::string script = SessionScript();
  for (const Sight& s : kSights) script = WithLineAt(script, s.ms, "shot s" + std::to_string(s.ms) + ".raw");
  script = WithLineAt(script, 29500, "shot q.raw");

  ReplayResult r = RunJobs({ReplayJob(dir.path(), script)})[0];
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto out = r.OutLines();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "Exiting from binora...");
  EXPECT_EQ(out.back(), "Have a nice computing...");
  EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(NewTable()));
  for (const Sight& s : kSights) {
    RawShot shot = LoadRawShot(dir / ("s" + std::to_string(s.ms) + ".raw"));
    EXPECT_EQ(shot.At(s.x, s.y), s.colour) << s.what << " at " << s.ms << " ms";
  }
  EXPECT_TRUE(LoadRawShot(dir / "q.raw").AllAre(0, 0, 319, 199, 0)) << "the q screen is not empty";
}

TEST(WindowClose, ClosedAtAnyOf200MomentsTheRunLeavesCleanlyWithAWholeTable) {
  // Every moment at which the script does something (the close comes right after it), and the
  // rest spread evenly between the start and the Esc, off the round numbers of the script.
  std::set<std::uint64_t> moments;
  for (std::uint64_t ms : ScriptMoments(SessionScript()))
    if (ms < SessionEscMs) moments.insert(ms);
  const std::size_t fromScript = moments.size();
  for (std::uint64_t i = 0; moments.size() < SweepRuns; ++i)
    moments.insert(7 + i * (SessionEscMs - 7) / (SweepRuns - fromScript));
  ASSERT_EQ(moments.size(), std::size_t(SweepRuns));

  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (std::uint64_t ms : moments) {
    dirs.push_back(std::make_unique<ScratchDir>());
    PrepareGameDir(*dirs.back());
    jobs.push_back(ReplayJob(dirs.back()->path(), WithCloseAt(SessionScript(), ms)));
  }
  const std::vector<ReplayResult> results = RunJobs(jobs);

  const std::string oldBytes = TableBytes(OldTable()), newBytes = TableBytes(NewTable());
  int newTables = 0;
  std::size_t i = 0;
  for (std::uint64_t ms : moments) {
    const ReplayResult& r = results[i];
    const ScratchDir& dir = *dirs[i++];
    SCOPED_TRACE("closed at " + std::to_string(ms) + " ms");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto out = r.OutLines();
    EXPECT_TRUE(!out.empty() && out.back() == "Exiting from binora...") << r.out;
    EXPECT_EQ(std::count(out.begin(), out.end(), "Have a nice computing..."), 0);
    // Enter at the name prompt puts the new table in place at once, in the same virtual moment;
    // a close that comes with the Enter is seen first.
    const std::string score = dir.Read(ScoreFileName);
    EXPECT_EQ(score, ms <= SessionEnterMs ? oldBytes : newBytes);
    EXPECT_EQ(Temporaries(dir.path()), 0);
    newTables += score == newBytes;
  }
  EXPECT_GT(newTables, 0);
}

}  // namespace
}  // namespace binora::hardening
