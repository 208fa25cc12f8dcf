// The high-score rewrite at the end of the session, under faults: the game killed at 50 moments
// while "score" is being rewritten, and the disk full or a write error at each step of it.
// Afterwards "score" is always the old table or the new one, whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tests/hardening/hardening_support.h"

namespace binora::hardening {
namespace {

using testing::ScratchDir;

constexpr int KillRuns = 50;

// The moments of a rewrite, as the game child sees them. Set in the parent before the fork, so
// each child has its own copy.
struct Moments {
  int stopAt = -1;  // the child stops here, for the parent to kill it
  int failAt = -1;  // the file operation of this moment fails with `error`
  int error = 0;
  int logFd = -1;     // the moments' names, one a line
  int notifyFd = -1;  // a byte here when the child has stopped
  int count = 0;
  bool rewriting = false;
};
Moments g_moments;

// True when the operation of this moment must fail.
bool Moment(const char* what) {
  const int n = g_moments.count++;
  if (g_moments.logFd >= 0) dprintf(g_moments.logFd, "%s\n", what);
  if (n == g_moments.stopAt) {
    if (::write(g_moments.notifyFd, "!", 1) != 1) ::_exit(98);
    for (;;) ::pause();
  }
  return n == g_moments.failAt;
}

namespace files = platform::files;

// The operating system's files with a moment before and after every step of a rewrite, and
// writes of one byte at a time, so that there are moments inside every entry. The rewrite is
// under way from the creation of a temporary to the rename.
files::FileCalls MomentCalls() {
  files::FileCalls io = files::SystemFileCalls();
  io.CreateNew = [](const char* name) {
    g_moments.rewriting = true;
    if (Moment("before creating the new file")) {
      g_moments.rewriting = false;
      return -g_moments.error;
    }
    int h = files::SystemFileCalls().CreateNew(name);
    Moment("after creating the new file");
    return h;
  };
  io.Lock = [](int h) {
    if (Moment("before locking")) return -g_moments.error;
    int r = files::SystemFileCalls().Lock(h);
    Moment("after locking");
    return r;
  };
  io.Write = [](int h, const void* bytes, std::size_t) -> std::ptrdiff_t {
    if (Moment("before writing a byte")) return -g_moments.error;
    std::ptrdiff_t n = files::SystemFileCalls().Write(h, bytes, 1);
    Moment("after writing a byte");
    return n;
  };
  io.Flush = [](int h) {
    if (!g_moments.rewriting) return files::SystemFileCalls().Flush(h);
    if (Moment("before flushing")) return -g_moments.error;
    int r = files::SystemFileCalls().Flush(h);
    Moment("after flushing");
    return r;
  };
  io.Close = [](int h) {
    if (!g_moments.rewriting) return files::SystemFileCalls().Close(h);
    int r = files::SystemFileCalls().Close(h);
    if (Moment("after closing")) return -g_moments.error;
    return r;
  };
  io.Replace = [](const char* from, const char* to) {
    if (Moment("before renaming")) return -g_moments.error;
    int r = files::SystemFileCalls().Replace(from, to);
    Moment("after renaming");
    g_moments.rewriting = false;
    return r;
  };
  return io;
}

// Keys read while the new file is open are moments at the name prompt. The shut-down steps and
// the lines of a way out are written to the log in the order they happen.
class MomentBackend final : public ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;
  void TakeInput(platform::KeyCall call) override {
    if (call == platform::KeyCall::Read && g_moments.rewriting)
      Moment("waiting for a key at the name prompt");
    ForwardingBackend::TakeInput(call);
  }
  void TicksStopping() override {
    Log("ticks stopped");
    ForwardingBackend::TicksStopping();
  }
  void DisplayModeChanged() override {
    if (!platform::display.Graphics) Log("text mode");
    ForwardingBackend::DisplayModeChanged();
  }
  void ConsoleLine(std::string_view text) override {
    Log("line " + std::string(text));
    ForwardingBackend::ConsoleLine(text);
  }
  void ErrorLine(std::string_view text) override {
    Log("error " + std::string(text));
    ForwardingBackend::ErrorLine(text);
  }

 private:
  static void Log(const std::string& what) {
    if (g_moments.logFd >= 0) dprintf(g_moments.logFd, "-- %s\n", what.c_str());
  }
};

GameSetUp MomentSetUp() {
  return {[] { files::fileCalls = MomentCalls(); },
          [](std::unique_ptr<platform::Backend> inner) -> std::unique_ptr<platform::Backend> {
            return std::make_unique<MomentBackend>(std::move(inner));
          }};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The session once without a fault: the names of its moments, and its shut-down log.
struct DryRun {
  std::vector<std::string> moments;
  ReplayResult result;
};
DryRun RunWithMoments(const ScratchDir& dir, Moments moments) {
  const fs::path log = dir / "moments.log";
  moments.logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  g_moments = moments;
  pid_t child = ForkGame(dir.path(), SessionScript(), MomentSetUp());
  ::close(g_moments.logFd);
  g_moments = {};
  DryRun run;
  run.result = WaitGame(child, dir.path());
  std::ifstream f(log);
  for (std::string line; std::getline(f, line);) run.moments.push_back(line);
  return run;
}

std::vector<std::string> MomentsOnly(const std::vector<std::string>& log) {
  std::vector<std::string> m;
  for (const auto& line : log)
    if (line.rfind("-- ", 0) != 0) m.push_back(line);
  return m;
}

// A temporary that a killed rewrite left with part of the table in it.
bool PartWrittenTemporary(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".new" && fs::file_size(entry.path()) > 0) return true;
  return false;
}

int IndexOf(const std::vector<std::string>& moments, const std::string& what, int occurrence = 1) {
  for (int i = 0; i < static_cast<int>(moments.size()); ++i)
    if (moments[i] == what && --occurrence == 0) return i;
  return -1;
}

class ScoreRewrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ScratchDir dir;
    PrepareGameDir(dir);
    DryRun dry = RunWithMoments(dir, {});
    ASSERT_EQ(dry.result.exitCode, 0) << dry.result.err;
    ASSERT_EQ(dir.Read(ScoreFileName), TableBytes(NewTable()));
    moments_ = MomentsOnly(dry.moments);
  }
  std::vector<std::string> moments_;
};

TEST_F(ScoreRewrite, KilledAt50MomentsOfTheRewriteScoreIsTheOldOrTheNewTableWhole) {
  const int renamed = IndexOf(moments_, "after renaming");
  ASSERT_GT(renamed, KillRuns) << "too few moments in a rewrite";
  ASSERT_GE(IndexOf(moments_, "waiting for a key at the name prompt"), 0);
  // The moments of the rewrite, evenly spread, with the ones on either side of the rename.
  std::vector<int> stops;
  for (int i = 0; i < KillRuns - 2; ++i) stops.push_back(i * (renamed - 2) / (KillRuns - 3));
  stops.push_back(renamed - 1);
  stops.push_back(renamed);
  std::sort(stops.begin(), stops.end());
  ASSERT_EQ(std::unique(stops.begin(), stops.end()), stops.end());

  const std::string oldBytes = TableBytes(OldTable()), newBytes = TableBytes(NewTable());
  int killedAtThePrompt = 0;
  std::unique_ptr<ScratchDir> leftOver;  // a directory where a part-written new file stayed behind
  // A few children at a time, each stopped at its moment, then killed.
  struct Stopped {
    int stop;
    std::unique_ptr<ScratchDir> dir;
    pid_t child;
    int notify;
  };
  for (std::size_t first = 0; first < stops.size(); first += Processors()) {
    std::vector<Stopped> batch;
    for (std::size_t i = first; i < std::min(stops.size(), first + Processors()); ++i) {
      Stopped s{stops[i], std::make_unique<ScratchDir>(), -1, -1};
      PrepareGameDir(*s.dir);
      int pipeFds[2];
      ASSERT_EQ(::pipe(pipeFds), 0);
      g_moments = {};
      g_moments.stopAt = s.stop;
      g_moments.notifyFd = pipeFds[1];
      s.child = ForkGame(s.dir->path(), SessionScript(), MomentSetUp());
      ::close(pipeFds[1]);
      s.notify = pipeFds[0];
      batch.push_back(std::move(s));
    }
    g_moments = {};
    for (Stopped& s : batch) {
      SCOPED_TRACE("killed at moment " + std::to_string(s.stop) + ", " + moments_[s.stop]);
      char c = 0;
      // One byte when the child has stopped; the end of the pipe when it ended without stopping.
      const bool stopped = ::read(s.notify, &c, 1) == 1;
      ::close(s.notify);
      ::kill(s.child, SIGKILL);
      ReplayResult r = WaitGame(s.child, s.dir->path());
      EXPECT_TRUE(stopped) << "the game never reached the moment: " << r.exitCode << " " << r.err;
      EXPECT_EQ(r.exitCode, 128 + SIGKILL);
      EXPECT_EQ(s.dir->Read(ScoreFileName), s.stop < renamed ? oldBytes : newBytes);
      killedAtThePrompt += moments_[s.stop] == "waiting for a key at the name prompt";
      if (!leftOver && PartWrittenTemporary(s.dir->path())) leftOver = std::move(s.dir);
    }
  }
  EXPECT_GT(killedAtThePrompt, 0);

  // The next game over writes its table over what a killed run left behind.
  ASSERT_TRUE(leftOver) << "no kill left a part-written new file";
  ASSERT_EQ(leftOver->Read(ScoreFileName), oldBytes);
  ReplayResult again = WaitGame(ForkGame(leftOver->path(), SessionScript(), {}), leftOver->path());
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(leftOver->Read(ScoreFileName), newBytes);
}

TEST_F(ScoreRewrite, AFailedWriteEndsAfterTheShutDownWithItsErrorNumberAndTheOldTable) {
  const int bytes = static_cast<int>(std::count(moments_.begin(), moments_.end(), "before writing a byte"));
  const int closes = static_cast<int>(std::count(moments_.begin(), moments_.end(), "after closing"));
  const struct Case {
    const char* what;
    int moment;
    int error;
  } cases[] = {
      // The first creation only tries the new file before the name is asked; the second one,
      // after the name, is where the table goes.
      {"no room for the new file after the name", IndexOf(moments_, "before creating the new file", 2),
       ENOSPC},
      {"the lock cannot be taken", IndexOf(moments_, "before locking"), ENOLCK},
      {"disk full at the first byte", IndexOf(moments_, "before writing a byte"), ENOSPC},
      {"disk full inside the new entry", IndexOf(moments_, "before writing a byte", 40), ENOSPC},
      {"quota exceeded at the last byte", IndexOf(moments_, "before writing a byte", bytes), EDQUOT},
      {"the flush to the disk fails", IndexOf(moments_, "before flushing"), EIO},
      {"the close reports a late write error", IndexOf(moments_, "after closing", closes), EIO},
      {"the rename is refused", IndexOf(moments_, "before renaming"), EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.moment, 0);
    ScratchDir dir;
    PrepareGameDir(dir);
    Moments m;
    m.failAt = c.moment;
    m.error = c.error;
    DryRun run = RunWithMoments(dir, m);
    EXPECT_EQ(run.result.exitCode, c.error);
    // One line on standard error, after the tick source is stopped and the text mode is back.
    const std::vector<std::string> errors = Lines(run.result.err);
    ASSERT_EQ(errors.size(), 1u) << run.result.err;
    EXPECT_NE(errors[0].find(std::strerror(c.error)), std::string::npos) << errors[0];
    std::vector<std::string> steps;
    for (const auto& line : run.moments)
      if (line.rfind("-- ", 0) == 0) steps.push_back(line.substr(3));
    auto errorAt = std::find(steps.begin(), steps.end(), "error " + errors[0]);
    ASSERT_NE(errorAt, steps.end());
    EXPECT_NE(std::find(steps.begin(), errorAt, "ticks stopped"), errorAt);
    EXPECT_NE(std::find(steps.begin(), errorAt, "text mode"), errorAt);
    EXPECT_EQ(errorAt + 1, steps.end()) << "something came after the error line";
    EXPECT_EQ(run.result.out.find("Exiting from binora..."), std::string::npos);
    EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(OldTable()));
    EXPECT_EQ(Temporaries(dir.path()), 0);
  }
}

TEST_F(ScoreRewrite, ANewFileRefusedBeforeTheNameIsShownAndTheGameGoesOn) {
  ScratchDir dir;
  PrepareGameDir(dir);
  Moments m;
  m.failAt = IndexOf(moments_, "before creating the new file");
  m.error = EACCES;
  DryRun run = RunWithMoments(dir, m);
  // The write-error page takes the first typed key; the rest of the session goes on in the menu.
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.result.err, "");
  const std::vector<std::string> out = Lines(run.result.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "Exiting from binora...");
  EXPECT_EQ(out.back(), "Have a nice computing...");
  const std::vector<std::string> moments = MomentsOnly(run.moments);
  EXPECT_EQ(std::count(moments.begin(), moments.end(), "waiting for a key at the name prompt"), 0)
      << "a name was asked";
  EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(OldTable()));
  EXPECT_EQ(Temporaries(dir.path()), 0);
}

}  // namespace
}  // namespace binora::hardening
