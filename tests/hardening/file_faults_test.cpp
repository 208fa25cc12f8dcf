// Two games ending with a name entry in one folder at once, links planted where the game writes
// its temporaries, and an allocation that fails: nothing lost, nothing written through a link,
// and the out-of-memory way out through the shut-down.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exit_codes.h"
#include "platform/file_io.h"
#include "services/way_out.h"
#include "tests/hardening/hardening_support.h"

namespace binora::hardening {

using namespace binora::gfx;
using namespace binora::services;
namespace {

using testing::ScratchDir;
namespace files = platform::files;

constexpr int Pairs = 20;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return text.replace(at, from.size(), to);
}

// Both games score 0, which enters the old table at place 4: the two names take places 4 and 5,
// in the order the games wrote them, and the old ninth and tenth entries drop out.
TEST(TwoGamesAtOnce, BothResultsAreKeptAndBothEndWell) {
  const std::string secondScript = Replaced(SessionScript(), "158000 type ΟΣ!", "158000 type ΑΣ!");
  const GameText first(GameText("ΝΙΚΟΣ!"_cp)), second(GameText("ΝΙΚΑΣ!"_cp));
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  for (int i = 0; i < Pairs; ++i) {
    dirs.push_back(std::make_unique<ScratchDir>());
    PrepareGameDir(*dirs.back());
    dirs.back()->Write("first.txt", SessionScript());
    dirs.back()->Write("second.txt", secondScript);
    // Next to each other in the list, so that the two start together.
    jobs.push_back({dirs.back()->path(), {testing::ReplayProgram().string(), "first.txt"}});
    jobs.push_back({dirs.back()->path(), {testing::ReplayProgram().string(), "second.txt"}});
  }
  const std::vector<ReplayResult> results = RunJobs(jobs);
  HighScoreTable firstAbove = OldTable(), secondAbove = OldTable();
  firstAbove.resize(8);
  firstAbove.insert(firstAbove.begin() + 3, {{first, 0}, {second, 0}});
  secondAbove.resize(8);
  secondAbove.insert(secondAbove.begin() + 3, {{second, 0}, {first, 0}});
  for (int i = 0; i < Pairs; ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    for (int k = 0; k < 2; ++k) EXPECT_EQ(results[2 * i + k].exitCode, 0) << results[2 * i + k].err;
    const std::string bytes = dirs[i]->Read(ScoreFileName);
    EXPECT_TRUE(bytes == TableBytes(firstAbove) || bytes == TableBytes(secondAbove)) << "a result was lost";
    EXPECT_EQ(Temporaries(dirs[i]->path()), 0);
  }
}

// A link planted at the very name of a temporary, just before the game creates it, for the first
// attempts: the game passes over it and never writes through it.
int g_planted = 0;
int PlantingCreateNew(const char* name) {
  if (g_planted++ < 2) fs::create_symlink("victim", name);
  return files::SystemFileCalls().CreateNew(name);
}

TEST(Temporaries, ALinkAtATemporarysNameIsPassedOverAndAWrittenFileHasMode0644UnderTheUmask) {
  const struct {
    bool durable;
    mode_t umask;
    fs::perms mode;
  } cases[] = {
      {true, 022, fs::perms(0644)},
      {false, 022, fs::perms(0644)},
      {true, 077, fs::perms(0600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.durable) + " under umask " + std::to_string(c.umask));
    ScratchDir dir;
    dir.Write("victim", "kept");
    dir.Write("table", "old");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    g_planted = 0;
    files::fileCalls.CreateNew = &PlantingCreateNew;
    const mode_t old = ::umask(c.umask);
    const int r = files::WriteWholeFile("table", "new bytes", c.durable);
    ::umask(old);
    files::fileCalls = files::SystemFileCalls();
    fs::current_path(before);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g_planted, 3) << "two links passed over, then a new name";
    EXPECT_EQ(dir.Read("victim"), "kept");
    EXPECT_EQ(dir.Read("table"), "new bytes");
    EXPECT_FALSE(fs::is_symlink(dir / "table"));
    EXPECT_EQ(fs::status(dir / "table").permissions() & fs::perms::all, c.mode);
  }
}

// The replay's shot is written the same way: a link at "FILE.part", where shots once went, is
// left alone.
TEST(Temporaries, ThoseOfAProgramThatIsGoneAreRemovedAtTheNextRewrite) {
  // A process that has ended, and this one, which runs: their numbers in the temporaries' names.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string goneName = "score." + std::to_string(gone) + ".3.new";
  const std::string running = "score." + std::to_string(::getpid()) + ".0.new";
  ScratchDir dir;
  PrepareGameDir(dir);
  // Only a name of the temporaries' form, of a process that is gone, goes.
  const std::vector<std::string> kept = {running, "score.x1.0.new", "score." + std::to_string(gone) + ".new",
                                         "other." + std::to_string(gone) + ".0.new"};
  dir.Write(goneName, "part of a table");
  for (const std::string& name : kept) dir.Write(name, "kept");
  const ReplayResult r = testing::RunReplay(dir.path(), SessionScript());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(NewTable()));
  EXPECT_FALSE(fs::exists(dir / goneName));
  for (const std::string& name : kept) EXPECT_EQ(dir.Read(name), "kept") << name;
}

TEST(Temporaries, AShotNeverWritesThroughALinkBesideIt) {
  ScratchDir dir;
  dir.CopyGameData();
  dir.Write("victim", "kept");
  fs::create_symlink("victim", dir / "deal.raw.part");
  const ReplayResult r = testing::RunReplay(dir.path(), "0 limit 20000\n14800 shot deal.raw\n15000 close\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.Read("victim"), "kept");
  EXPECT_EQ(fs::file_size(dir / "deal.raw"), 64768u);
}

// --- An allocation that fails --------------------------------------------------------------

// The file module's buffers are allocated through its calls; this one fails the chosen
// allocation as operator new fails when no memory can be had: it runs the new handler, and only
// without one throws std::bad_alloc (the child would then end with 97, not the game's code).
int g_allocations = 0, g_failingAllocation = 0, g_logFd = -1;
void* FailingAllocate(std::size_t bytes) {
  if (++g_allocations == g_failingAllocation)
    for (;;) {
      const std::new_handler handler = std::get_new_handler();
      if (!handler) throw std::bad_alloc();
      handler();
    }
  return ::operator new(bytes);
}

// The shut-down's steps and the lines of the way out, in the order they happen.
class StepLog final : public ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;
  void TicksStopping() override {
    Log("ticks stopped");
    ForwardingBackend::TicksStopping();
  }
  void DisplayModeChanged() override {
    if (!platform::display.Graphics) Log("text mode");
    ForwardingBackend::DisplayModeChanged();
  }
  void ErrorLine(std::string_view text) override {
    Log("error " + std::string(text));
    ForwardingBackend::ErrorLine(text);
  }

 private:
  static void Log(const std::string& what) { dprintf(g_logFd, "%s\n", what.c_str()); }
};

TEST(OutOfMemory, AFailedAllocationEndsThroughTheShutDownWithExitCode3AndOneLine) {
  // The menu, the table page and Esc; the file reads in order: the font, the pictures qx, qx2
  // and qx3n, the palette intro.pal, the picture intro, the palette qx.pal, then "score".
  const std::string script = "0 limit 60000\n12500 click 298 59\n13500 key space\n14000 key esc\n";
  const std::vector<std::string> withTicks = {"ticks stopped", "text mode", "error binora: out of memory"};
  const struct {
    const char* what;
    int allocation;
    std::vector<std::string> steps;
  } cases[] = {
      // The tick source is not started yet.
      {"the font, before anything else is set up", 1, {"text mode", "error binora: out of memory"}},
      {"the first picture", 2, withTicks},
      {"the score file at the table page", 8, withTicks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    PrepareGameDir(dir);
    const fs::path log = dir / "steps.log";
    g_logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    g_allocations = 0;
    g_failingAllocation = c.allocation;
    GameSetUp setUp{[] { files::fileCalls.Allocate = &FailingAllocate; },
                    [](std::unique_ptr<platform::Backend> inner) -> std::unique_ptr<platform::Backend> {
                      return std::make_unique<StepLog>(std::move(inner));
                    }};
    const ReplayResult r = WaitGame(ForkGame(dir.path(), script, setUp), dir.path());
    ::close(g_logFd);
    EXPECT_EQ(r.exitCode, platform::exits::OutOfMemory) << r.err;
    EXPECT_EQ(r.err, "binora: out of memory\n");
    EXPECT_EQ(r.out.find("Exiting from binora..."), std::string::npos) << r.out;
    std::vector<std::string> steps;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) steps.push_back(line);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(OldTable()));
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;  // their shadow memory needs far more address space than a low limit
#else
constexpr bool Sanitized = false;
#endif

// The replay of a one-line script under an address-space limit, in a folder of its own below the
// game's (where none of them writes: Esc in the menu writes nothing). loaderOnly: only the dynamic
// loader's part, which maps the libraries and lists them without running the program.
Job UnderLimit(const ScratchDir& dir, int kib, bool loaderOnly = false) {
  const fs::path own = dir / ("run-" + std::to_string(kib));
  fs::create_directories(own);
  const std::string trace = loaderOnly ? "LD_TRACE_LOADED_OBJECTS=1 " : "";
  return {own,
          {"/bin/sh", "-c",
           "cd .. && ulimit -v " + std::to_string(kib) + " && " + trace + "exec \"$0\" script.txt",
           testing::ReplayProgram().string()}};
}

// Killed by SIGSEGV, as the shell reports it.
constexpr int ExitSegfault = 128 + 11;

// binora-replay under every address-space limit 16 KiB apart over the 8 MiB below the lowest limit
// it plays under (found 256 KiB apart from 4 MiB up, as the libraries it loads set it): the
// dynamic loader may refuse to start it (127) or crash before it starts a library, and from the program's
// first line on, memory that runs out, before main or after, ends with exit code 3 and one line, never an
// abort.
TEST(OutOfMemory, UnderALowAddressSpaceLimitTheProgramEndsWithExitCode3FromItsFirstLine) {
  if (Sanitized) GTEST_SKIP() << "a sanitizer build cannot run under a low address-space limit";
  constexpr int CoarseFromKiB = 4096, CoarseToKiB = 64 * 1024, CoarseStepKiB = 256, SpanKiB = 8192,
                StepKiB = 16;
  ScratchDir dir;
  PrepareGameDir(dir);
  dir.Write("script.txt", "12500 key esc\n");
  std::vector<Job> coarse;
  for (int kib = CoarseFromKiB; kib <= CoarseToKiB; kib += CoarseStepKiB)
    coarse.push_back(UnderLimit(dir, kib));
  const std::vector<ReplayResult> found = RunJobs(coarse);
  int playsFrom = 0;
  for (std::size_t i = 0; i < found.size() && playsFrom == 0; ++i)
    if (found[i].exitCode == 0) playsFrom = CoarseFromKiB + CoarseStepKiB * int(i);
  ASSERT_GT(playsFrom, 0) << "the replay never played under a limit up to " << CoarseToKiB << " KiB";
  const int lowest = std::max(CoarseFromKiB, playsFrom - SpanKiB);
  std::vector<Job> jobs;
  for (int kib = lowest; kib <= playsFrom; kib += StepKiB) jobs.push_back(UnderLimit(dir, kib));
  const std::vector<ReplayResult> results = RunJobs(jobs);
  // The loader itself may die of the limit as it sets up the threads' storage, before the program
  // has a line of its own: so it does without the program then, as the loader alone.
  std::vector<Job> loaderAlone;
  for (std::size_t i = 0; i < results.size(); ++i)
    if (results[i].exitCode == ExitSegfault)
      loaderAlone.push_back(UnderLimit(dir, lowest + StepKiB * int(i), true));
  const std::vector<ReplayResult> loaderResults = RunJobs(loaderAlone);
  std::size_t loaderAt = 0;
  int outOfMemory = 0, played = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const ReplayResult& r = results[i];
    SCOPED_TRACE("ulimit -v " + std::to_string(lowest + StepKiB * int(i)));
    if (r.exitCode == ExitSegfault && loaderResults[loaderAt++].exitCode == ExitSegfault) {
      continue;  // the loader's own fault, as the loader alone shows
    } else if (r.exitCode == 127) {
      // The loader's own refusal, before the program has a line of its own (with the window's
      // libraries linked in, the loader may also run out while it relocates them).
      EXPECT_TRUE(r.err.find("error while loading shared libraries") != std::string::npos ||
                  r.err.find("cannot allocate TLS") != std::string::npos || r.err == "out of memory\n")
          << r.err;
    } else if (r.exitCode == platform::exits::OutOfMemory) {
      EXPECT_TRUE(r.err == "binora-replay: out of memory\n" || r.err == "binora: out of memory\n") << r.err;
      ++outOfMemory;
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      played += r.exitCode == 0;
    }
  }
  EXPECT_GT(outOfMemory, 0);
  EXPECT_GT(played, 0);
  EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(OldTable()));
}

// Every call of the file table, cut short by a signal (-EINTR) each other time it is made.
constexpr const char* CallNames[] = {"open for reading",
                                     "open for reading and writing",
                                     "size",
                                     "create new",
                                     "open the lock file",
                                     "lock",
                                     "read",
                                     "write",
                                     "flush",
                                     "rename",
                                     "flush the folder",
                                     "remove"};
int g_interruptLog = -1;
template <int Index, auto Member, class R, class... P>
auto CutEveryOther(R (*)(P...)) {
  using Call = R (*)(P...);
  return static_cast<Call>([](P... args) -> R {
    static int calls = 0;
    if (calls++ % 2 == 0) {
      // Each call's name once, when it is first cut short.
      if (calls == 1) dprintf(g_interruptLog, "%s\n", CallNames[Index]);
      return R(-EINTR);
    }
    return (files::SystemFileCalls().*Member)(args...);
  });
}
files::FileCalls InterruptedCalls() {
  files::FileCalls io = files::SystemFileCalls();
  io.OpenForReading = CutEveryOther<0, &files::FileCalls::OpenForReading>(io.OpenForReading);
  io.OpenForReadingAndWriting =
      CutEveryOther<1, &files::FileCalls::OpenForReadingAndWriting>(io.OpenForReadingAndWriting);
  io.RegularFileSize = CutEveryOther<2, &files::FileCalls::RegularFileSize>(io.RegularFileSize);
  io.CreateNew = CutEveryOther<3, &files::FileCalls::CreateNew>(io.CreateNew);
  io.OpenLockFile = CutEveryOther<4, &files::FileCalls::OpenLockFile>(io.OpenLockFile);
  io.Lock = CutEveryOther<5, &files::FileCalls::Lock>(io.Lock);
  io.Read = CutEveryOther<6, &files::FileCalls::Read>(io.Read);
  io.Write = CutEveryOther<7, &files::FileCalls::Write>(io.Write);
  io.Flush = CutEveryOther<8, &files::FileCalls::Flush>(io.Flush);
  io.Replace = CutEveryOther<9, &files::FileCalls::Replace>(io.Replace);
  io.FlushFolder = CutEveryOther<10, &files::FileCalls::FlushFolder>(io.FlushFolder);
  io.Remove = CutEveryOther<11, &files::FileCalls::Remove>(io.Remove);
  return io;
}

TEST(Interrupted, ASignalThatCutsShortAnyFileCallIsSurvivedAndTheResultKept) {
  // The session: every data file read, the table read at the pages and the name prompt, and the
  // rewrite with its lock, temporary, flush and rename.
  ScratchDir dir;
  PrepareGameDir(dir);
  const fs::path log = dir / "interrupted.log";
  g_interruptLog = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  const ReplayResult r = WaitGame(
      ForkGame(dir.path(), SessionScript(), {[] { files::fileCalls = InterruptedCalls(); }, nullptr}),
      dir.path());
  ::close(g_interruptLog);
  g_interruptLog = -1;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Read(ScoreFileName), TableBytes(NewTable()));
  EXPECT_EQ(Temporaries(dir.path()), 0);
  std::vector<std::string> cut;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) cut.push_back(line);
  std::sort(cut.begin(), cut.end());
  std::vector<std::string> every(std::begin(CallNames), std::end(CallNames));
  std::sort(every.begin(), every.end());
  EXPECT_EQ(cut, every);  // each call was cut short at least once
}

}  // namespace
}  // namespace binora::hardening
