// A game ending while another program holds "score.lock": it says so after a second, gives up
// after ten with exit code 75 and "score" as it was, goes on as soon as the lock is free (keeping
// what the other wrote meanwhile), and the replay's time limit still ends it while it waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardening/hardening_support.h"

namespace binora::hardening {
namespace {

using testing::ScratchDir;

const std::string Waiting = "binora: another game is writing the high scores; waiting";
const std::string GivenUp =
    "binora: another game has held the high scores for ten seconds; this result is not kept";

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The game in dir on the script, as a child with its output in files; the script is the
// session's with its time limit given.
pid_t StartReplay(const ScratchDir& dir, const std::string& limitLine) {
  std::string script = SessionScript();
  script.insert(script.find('\n') + 1, limitLine);
  Job job = ReplayJob(dir.path(), script);
  const std::string d = dir.path().string(), out = (dir / "out").string(), err = (dir / "err").string();
  std::vector<char*> argv;
  for (auto& a : job.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(d.c_str()) != 0) ::_exit(127);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0) ::_exit(127);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::alarm(HangSeconds);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The lock as another game holds it: its own open file, locked.
int HoldLock(const ScratchDir& dir) {
  const int fd = ::open((dir / ScoreLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(ScoreLock, AGameThatHoldsTheLockIsWaitedForTenSecondsAtMost) {
  // Three games at once against a lock held by this test: one kept waiting to the end, one whose
  // time limit comes while it waits, and one whose lock is let go once it says it waits.
  ScratchDir held, limited, released;
  for (const ScratchDir* dir : {&held, &limited, &released}) PrepareGameDir(*dir);
  const int heldLock = HoldLock(held), limitedLock = HoldLock(limited);
  int releasedLock = HoldLock(released);
  ASSERT_GE(heldLock, 0);
  ASSERT_GE(limitedLock, 0);
  ASSERT_GE(releasedLock, 0);

  const auto start = std::chrono::steady_clock::now();
  const pid_t heldGame = StartReplay(held, "");
  const pid_t limitedGame = StartReplay(limited, "0 limit " + std::to_string(SessionEnterMs + 3000) + "\n");
  const pid_t releasedGame = StartReplay(released, "");
  ASSERT_GT(heldGame, 0);
  ASSERT_GT(limitedGame, 0);
  ASSERT_GT(releasedGame, 0);

  // The lock goes as soon as the game has said that it waits (it never says so without a wait),
  // after the holder, as another game would, has put its own result into the table: the waiting
  // game places its result into that table, and the other's stays.
  while (Slurp(released / "err").find(Waiting) == std::string::npos) {
    int status = 0;
    if (::waitpid(releasedGame, &status, WNOHANG) == releasedGame) {
      ::close(releasedLock);
      FAIL() << "the game ended without waiting for the lock: " << Slurp(released / "err");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const HighScoreEntry other{"OTHER", 200};
  HighScoreTable othersTable = OldTable();  // 900, 500, 100, -10 ... -70: 200 at place 3
  othersTable.insert(othersTable.begin() + 2, other);
  othersTable.pop_back();
  released.Write(ScoreFileName, TableBytes(othersTable));
  ::close(releasedLock);

  EXPECT_EQ(ExitCode(releasedGame), 0) << Slurp(released / "err");
  EXPECT_EQ(Slurp(released / "err"), Waiting + "\n");
  // The session's 0 below the 100 of GAMMA, now at place 5; the other's table lost its -60.
  HighScoreTable both = NewTable();
  both.insert(both.begin() + 2, other);
  both.pop_back();
  EXPECT_EQ(released.Read(ScoreFileName), TableBytes(both));

  EXPECT_EQ(ExitCode(limitedGame), 124);
  EXPECT_EQ(Slurp(limited / "err"), Waiting + "\nreplay: time limit\n");
  EXPECT_EQ(limited.Read(ScoreFileName), TableBytes(OldTable()));

  EXPECT_EQ(ExitCode(heldGame), 75);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Slurp(held / "err"), Waiting + "\n" + GivenUp + "\n");
  EXPECT_EQ(held.Read(ScoreFileName), TableBytes(OldTable()));
  for (const ScratchDir* dir : {&held, &limited, &released}) EXPECT_EQ(Temporaries(dir->path()), 0);

  ::close(heldLock);
  ::close(limitedLock);
}

}  // namespace
}  // namespace binora::hardening
