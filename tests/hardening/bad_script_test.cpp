// binora-replay refuses every malformed script line with exit code 64 and the line's number, before
// the game starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"

namespace binora::hardening {
namespace {

using testing::ScratchDir;

constexpr int ExitUsage = 64, ExitNoInput = 66;

// A comment and a blank line in front: both count.
const std::string kFront = "# a replay\n\n";

struct Case {
  std::string lines;  // after kFront
  int line;           // the number the refusal must give
};
const Case kCases[] = {
    {"abc key a\n", 3},
    {"-5 key a\n", 3},
    {"1000000000001 key a\n", 3},
    {"12345678901234 key a\n", 3},
    {"10 key a\n5 key b\n", 4},
    {"10\n", 3},
    {"10 jump 1 2\n", 3},
    {"5 limit 100\n", 3},
    {"0 key a\n0 limit 100\n", 4},
    {"0 clock 10:00:00\n0 clock 11:00:00\n", 4},
    {"0 clock 24:00:00\n", 3},
    {"0 limit 100\n0 clock 12:60:00\n", 4},
    {"0 clock 9:00:00\n", 3},
    {"0 limit 1\n0 limit 2\n", 4},
    {"0 limit 0\n", 3},
    {"0 limit ten\n", 3},
    {"0 nomouse\n0 nomouse\n", 4},
    {"0 nomouse now\n", 3},
    {"10 move 320 0\n", 3},
    {"10 move 0 200\n", 3},
    {"10 move 5\n", 3},
    {"10 click 5 5 5\n", 3},
    {"10 rclick x 5\n", 3},
    {"10 down\n", 3},
    {"10 up both\n", 3},
    {"10 down left now\n", 3},
    {"10 key\n", 3},
    {"10 key a b\n", 3},
    {"10 key ctrl\n", 3},
    {"10 key \xff\n", 3},
    {"10 key €\n", 3},
    {"10 key \x01\n", 3},  // a control character: its name, or ctrl-a, types it
    {"10 key \x7f\n", 3},
    {"10 type\n", 3},
    {"10 type ok\xc3\n", 3},
    {"10 break now\n", 3},
    {"10 close please\n", 3},
    {"10 shot\n", 3},
    {"10 shot screen.bmp\n", 3},
    {"10 shot .raw\n", 3},
    {"10 shot a.raw b.raw\n", 3},
    {"10 key a\r\n20 key b\r\n15 key c\r\n", 5},
};

TEST(BadScript, EveryMalformedLineIsRefusedWithItsNumberBeforeTheGameStarts) {
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (const Case& c : kCases) {
    dirs.push_back(std::make_unique<ScratchDir>());
    jobs.push_back(ReplayJob(dirs.back()->path(), kFront + c.lines + "100 close\n"));
  }
  const std::vector<ReplayResult> results = RunJobs(jobs);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const ReplayResult& r = results[i];
    SCOPED_TRACE(kCases[i].lines);
    EXPECT_EQ(r.exitCode, ExitUsage);
    EXPECT_EQ(r.out, "") << "the game started";
    const std::string prefix = "script.txt:" + std::to_string(kCases[i].line) + ": ";
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    EXPECT_GT(r.err.size(), prefix.size() + 1) << "no reason given";
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
  }
}

TEST(BadScript, ACommandLineWithoutOneReadableScriptIsRefused) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{}, ExitUsage},
      {{"a.txt", "b.txt"}, ExitUsage},
      {{"missing.txt"}, ExitNoInput},
      {{"folder"}, ExitNoInput},  // opens, but cannot be read
  };
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (const auto& c : cases) {
    dirs.push_back(std::make_unique<ScratchDir>());
    std::filesystem::create_directory(*dirs.back() / "folder");
    Job job{dirs.back()->path(), {testing::ReplayProgram().string()}};
    job.argv.insert(job.argv.end(), c.args.begin(), c.args.end());
    jobs.push_back(job);
  }
  const std::vector<ReplayResult> r = RunJobs(jobs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].exitCode, cases[i].exitCode) << r[i].err;
    EXPECT_EQ(r[i].out, "");
    EXPECT_EQ(std::count(r[i].err.begin(), r[i].err.end(), '\n'), 1) << r[i].err;
  }
}

// Text that is not UTF-8 in its one shortest form, and shot names that would leave the folder:
// each refused with its own message, and nothing written anywhere.
TEST(BadScript, TextThatIsNotUtf8AndShotsOutsideTheFolderAreRefusedWithWhatIsWrong) {
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"100 key \xC0\xAF", "text is not UTF-8: C0 AF"},  // an overlong "/"
      {"100 type a\xE0\x80\xA0"
       "b",
       "text is not UTF-8: E0 80 A0"},                                  // an overlong space
      {"100 key \xF0\x80\x81\x81", "text is not UTF-8: F0 80 81 81"},   // an overlong "A"
      {"100 key \xED\xA0\x80", "text is not UTF-8: ED A0 80"},          // a surrogate
      {"100 type \xF4\x90\x80\x80", "text is not UTF-8: F4 90 80 80"},  // past U+10FFFF
      {"100 type ok\xC3", "text is not UTF-8: C3"},                     // cut short
      {"100 key \x80", "text is not UTF-8: 80"},                        // a stray continuation
      {"50 shot ../outside.raw",
       "a shot's FILE is a plain file name, without '/' or '..', found '../outside.raw'"},
      {"50 shot /tmp/outside.raw",
       "a shot's FILE is a plain file name, without '/' or '..', found '/tmp/outside.raw'"},
      {"50 shot inside/deeper.ppm",
       "a shot's FILE is a plain file name, without '/' or '..', found 'inside/deeper.ppm'"},
  };
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (const auto& c : cases) {
    dirs.push_back(std::make_unique<ScratchDir>());
    fs::create_directory(*dirs.back() / "run");
    fs::create_directory(*dirs.back() / "inside");
    jobs.push_back(ReplayJob(dirs.back()->path() / "run", kFront + c.line + "\n100 close\n"));
  }
  const std::vector<ReplayResult> results = RunJobs(jobs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(results[i].exitCode, ExitUsage);
    EXPECT_EQ(results[i].out, "");
    EXPECT_EQ(results[i].err, "script.txt:3: " + cases[i].message + "\n");
    EXPECT_FALSE(fs::exists(*dirs[i] / "outside.raw"));
    EXPECT_TRUE(fs::is_empty(*dirs[i] / "inside"));
  }
}

TEST(BadScript, ShotsGoIntoTheFolderGivenOnTheCommandLine) {
  ScratchDir dir;
  dir.CopyGameData();
  fs::create_directory(dir / "shots");
  dir.Write("script.txt", "0 limit 20000\n14800 shot deal.raw\n15000 close\n");
  const ReplayResult r =
      testing::RunCommand(dir.path(), {testing::ReplayProgram().string(), "--shots", "shots", "script.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir / "shots" / "deal.raw"), 64768u);
  EXPECT_FALSE(fs::exists(dir / "deal.raw"));
}

// A script that is not a regular file, or is over the 16 MiB a script may have, is refused unread:
// never a hang on a FIFO, never memory for a file that does not end.
TEST(BadScript, AScriptThatNeverEndsOrIsTooLargeIsRefusedUnread) {
  const struct {
    std::string script, err;
  } cases[] = {
      {"fifo", "binora-replay: cannot read fifo\n"},
      {"zero", "binora-replay: cannot read zero\n"},
      {"/dev/zero", "binora-replay: cannot read /dev/zero\n"},
      {"huge", "binora-replay: huge is larger than 16777216 bytes\n"},
  };
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (const auto& c : cases) {
    dirs.push_back(std::make_unique<ScratchDir>());
    const ScratchDir& dir = *dirs.back();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    // Sparse: the size counts, not the disk it takes.
    dir.Write("huge", "\n");
    fs::resize_file(dir / "huge", 16 * 1024 * 1024 + 1);
    jobs.push_back({dir.path(), {testing::ReplayProgram().string(), c.script}});
  }
  const std::vector<ReplayResult> r = RunJobs(jobs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].script);
    EXPECT_EQ(r[i].exitCode, ExitNoInput);
    EXPECT_EQ(r[i].err, cases[i].err);
  }
}

// Under a real limit on the address space, a script within its bound whose events do not fit in
// the memory: the out-of-memory exit code and one line, never an abort. The sanitizers reserve
// more address space than any such limit allows, so their builds skip it.
TEST(BadScript, AScriptWhoseEventsDoNotFitInTheMemoryEndsWithTheOutOfMemoryCode) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a limit on the address space does not work under a sanitizer";
#endif
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit";
  ScratchDir dir;
  std::string script = "0 limit 1000\n";
  // 1.9 million key events: 15 MB of script, some 200 MB of events.
  for (int i = 0; i < 1'900'000; ++i) script += "1 key a\n";
  dir.Write("script.txt", script);
  const ReplayResult r = testing::RunCommand(
      dir.path(), {"/usr/bin/prlimit", "--as=150000000", testing::ReplayProgram().string(), "script.txt"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(r.err, "binora-replay: out of memory\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace binora::hardening
