// Damaged data files: each of the game's files empty, cut short at several points, full of random
// bytes, a directory, or unreadable. Every run ends through a way out of the game, within the
// replay's time limit: the normal Esc, the missing-file line, or one error line naming the file
// with a non-zero exit code; never a crash, a hang or a sanitizer report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"

namespace binora::hardening {
namespace {

using testing::ScratchDir;

// The menu, the table page (which reads "score") and Esc.
const std::string kScript = "0 limit 60000\n12500 click 298 59\n13500 key space\n14000 key esc\n";

const char* const kFiles[] = {"gr.fnt", "qx", "qx2", "qx3n", "intro", "qx.pal", "intro.pal", "score"};

enum class WayOut { Esc, MissingFont, LoadError, RunTimeFailure };

struct Case {
  std::string file;
  std::string damage;
  std::string bytes;  // the damaged file, unless it is replaced
  bool directory = false;
  bool unreadable = false;
  enum class Endless { No, DevZero, Fifo } endless = Endless::No;
  std::uintmax_t sparseSize = 0;  // the file made this long with a hole after its bytes
};

std::string DataFile(const std::string& name) {
  testing::ScratchDir dir;
  dir.CopyGameData();
  return dir.Read(name);
}

bool IsPalette(const std::string& f) { return f == "qx.pal" || f == "intro.pal"; }

// A score file loads when it is empty, starts with the end-of-file byte, or ends right after a
// points field: the tables here hold no byte 26 anywhere else.
bool WholeScoreFile(const std::string& bytes) {
  if (bytes.empty() || bytes[0] == '\x1A') return true;
  return bytes.back() == '\x01' && std::count(bytes.begin(), bytes.end(), '\x01') % 2 == 0;
}

// The bound each file is read with; a palette is only ever read for its first 768 bytes.
std::uintmax_t Bound(const std::string& f) {
  if (f == "gr.fnt") return 224 * 64;
  if (IsPalette(f)) return 0;
  if (f == "score") return 64 * 1024;
  return 1024 * 1024;
}

WayOut Expected(const Case& c) {
  if (c.directory || c.unreadable || c.endless != Case::Endless::No)
    return c.file == "gr.fnt" ? WayOut::MissingFont : WayOut::LoadError;
  if (c.sparseSize > 0) return Bound(c.file) == 0 ? WayOut::Esc : WayOut::RunTimeFailure;
  if (c.file == "gr.fnt") return c.bytes.size() % 64 == 0 ? WayOut::Esc : WayOut::RunTimeFailure;
  if (IsPalette(c.file)) return c.bytes.size() >= 768 ? WayOut::Esc : WayOut::RunTimeFailure;
  if (c.file == "score") return WholeScoreFile(c.bytes) ? WayOut::Esc : WayOut::LoadError;
  // A damaged picture is drawn as far as it goes; the game does not look at it otherwise.
  return WayOut::Esc;
}

std::string RandomBytes(std::size_t n, std::uint32_t seed, bool scoreFile) {
  std::mt19937 gen(seed);
  std::string bytes(n, '\0');
  for (char& b : bytes) {
    do b = static_cast<char>(gen() & 0xff);
    // Random bytes for "score" without field ends or end-of-file bytes: a file that never ends
    // its first field, whatever the seed.
    while (scoreFile && (b == '\x01' || b == '\x1A'));
  }
  return bytes;
}

std::vector<Case> DamagedContents() {
  std::vector<Case> cases;
  std::uint32_t seed = 1;
  for (const char* f : kFiles) {
    const std::string whole = f == std::string("score") ? TableBytes(OldTable()) : DataFile(f);
    auto add = [&](std::string damage, std::string bytes) {
      cases.push_back({f, std::move(damage), std::move(bytes)});
    };
    add("empty", "");
    add("one byte", whole.substr(0, 1));
    add("twenty bytes", whole.substr(0, 20));
    add("cut in half", whole.substr(0, whole.size() / 2));
    add("one byte short", whole.substr(0, whole.size() - 1));
    add("random bytes", RandomBytes(whole.size(), seed++, f == std::string("score")));
  }
  // Cuts that leave whole records: the rest of the font stays blank, the table keeps five rows.
  cases.push_back({"gr.fnt", "cut after 100 glyphs", DataFile("gr.fnt").substr(0, 64 * 100)});
  const std::string table = TableBytes(OldTable());
  std::size_t fifth = 0;
  for (int ends = 0; ends < 10; ++fifth) ends += table[fifth] == '\x01';
  cases.push_back({"score", "cut after five entries", table.substr(0, fifth)});
  return cases;
}

void ExpectWayOut(const Case& c, const ReplayResult& r) {
  SCOPED_TRACE(c.file + ": " + c.damage);
  // Never a crash, the watchdog or a sanitizer's report, and never the replay's time limit.
  ASSERT_LT(r.exitCode, 128) << r.err;
  ASSERT_NE(r.exitCode, 124) << "the game did not end by itself";
  const auto out = r.OutLines();
  switch (Expected(c)) {
    case WayOut::Esc:
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err, "");
      ASSERT_GE(out.size(), 2u) << r.out;
      EXPECT_EQ(out[out.size() - 2], "Exiting from binora...");
      EXPECT_EQ(out.back(), "Have a nice computing...");
      break;
    case WayOut::MissingFont:
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(out, (std::vector<std::string>{"Loading Greeks...", "The file gr.fnt does not exist;"}));
      break;
    case WayOut::LoadError:
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(!out.empty() && out.back() == "Error loading " + c.file + " file") << r.out;
      break;
    case WayOut::RunTimeFailure:
      EXPECT_NE(r.exitCode, 0);
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find("Exiting from binora..."), std::string::npos);
      break;
  }
}

// Runs every case in a fresh copy of the data files, all at once.
void RunCases(const std::vector<Case>& cases, bool asNobody) {
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (const Case& c : cases) {
    dirs.push_back(std::make_unique<ScratchDir>());
    const ScratchDir& dir = *dirs.back();
    PrepareGameDir(dir);
    if (c.directory) {
      fs::remove(dir / c.file);
      fs::create_directory(dir / c.file);
    } else if (c.endless == Case::Endless::DevZero) {
      fs::remove(dir / c.file);
      fs::create_symlink("/dev/zero", dir / c.file);
    } else if (c.endless == Case::Endless::Fifo) {
      fs::remove(dir / c.file);
      if (::mkfifo((dir / c.file).c_str(), 0666) != 0) ADD_FAILURE() << "mkfifo " << c.file;
    } else if (c.sparseSize > 0) {
      fs::resize_file(dir / c.file, c.sparseSize);
    } else if (!c.unreadable) {
      dir.Write(c.file, c.bytes);
    }
    Job job = ReplayJob(dir.path(), kScript);
    if (asNobody) job.argv = AsNobody(dir.path(), job.argv);
    // Written to, never read: opening it for reading and writing fails.
    if (c.unreadable) fs::permissions(dir / c.file, fs::perms::owner_write);
    jobs.push_back(job);
  }
  const std::vector<ReplayResult> results = RunJobs(jobs);
  for (std::size_t i = 0; i < cases.size(); ++i) ExpectWayOut(cases[i], results[i]);
}

TEST(DamagedData, EmptyCutOrRandomFilesEndThroughAWayOutOfTheGame) {
  for (const char* f : kFiles)
    ASSERT_TRUE(fs::exists(testing::DataDir() / f)) << "the build has not made " << f;
  RunCases(DamagedContents(), false);
}

TEST(DamagedData, ADirectoryInTheFilesPlaceCountsAsMissing) {
  std::vector<Case> cases;
  for (const char* f : kFiles) cases.push_back({f, "a directory", "", true, false});
  RunCases(cases, false);
}

// A file that never ends (linked to /dev/zero, or a FIFO that no program writes) is no regular
// file and counts as missing, without a read that blocks or fills the memory. A file over its
// bound (made long with a hole, 600 MiB for the palette) is refused unread; a palette is only
// ever read for its first 768 bytes and loads.
TEST(DamagedData, AFileThatNeverEndsCountsAsMissingAndOneOverItsBoundIsRefused) {
  std::vector<Case> cases;
  for (const char* f : kFiles) {
    Case zero{f, "linked to /dev/zero", ""};
    zero.endless = Case::Endless::DevZero;
    Case fifo{f, "a FIFO", ""};
    fifo.endless = Case::Endless::Fifo;
    // Whole glyphs and whole entries up to the hole, so that only the size can refuse them.
    Case over{f, "one byte over its bound", ""};
    over.sparseSize = Bound(f) == 0 ? 600u * 1024 * 1024 : Bound(f) + (f == std::string("gr.fnt") ? 64 : 1);
    cases.insert(cases.end(), {zero, fifo, over});
  }
  RunCases(cases, false);
}

TEST(DamagedData, AFileWithoutReadPermissionCountsAsMissing) {
  if (!CanRunAsNobody())
    GTEST_SKIP() << "running as the superuser, who reads every file, and no setpriv to run as nobody";
  std::vector<Case> cases;
  for (const char* f : kFiles) cases.push_back({f, "no read permission", "", false, true});
  RunCases(cases, true);
}

}  // namespace
}  // namespace binora::hardening
