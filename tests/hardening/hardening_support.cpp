// Shared pieces of the fault tests: child processes, the game in a forked child, the session.
#include "tests/hardening/hardening_support.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "gfx/cp737.h"
#include "platform/replay/backend.h"
#include "platform/script/script.h"
#include "shell/startup.h"

namespace binora::hardening {

using namespace binora::gfx;
using namespace binora::shell;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// In the child: the directory, the output files and the watchdog; only calls that are safe
// between fork and exec.
void EnterChild(const char* dir, const char* out, const char* err) {
  if (::chdir(dir) != 0) ::_exit(127);
  int o = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int e = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (o < 0 || e < 0) ::_exit(127);
  ::dup2(o, 1);
  ::dup2(e, 2);
  ::close(o);
  ::close(e);
  ::alarm(HangSeconds);
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

ReplayResult Collect(int status, const fs::path& dir) {
  ReplayResult r;
  r.exitCode = ExitCodeOf(status);
  r.out = Slurp(dir / ".child-stdout");
  r.err = Slurp(dir / ".child-stderr");
  std::error_code ec;
  fs::remove(dir / ".child-stdout", ec);
  fs::remove(dir / ".child-stderr", ec);
  return r;
}

// The time at the start of a script line, when it has one.
bool LeadingMs(const std::string& line, std::uint64_t& ms) {
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), ms);
  return error == std::errc() && end != line.data();
}

}  // namespace

int Processors() {
  // The processors this test may use, which a container or taskset may hold below the machine's.
  cpu_set_t set;
  int n = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
  return n < 2 ? 2 : n;
}

std::vector<ReplayResult> RunJobs(const std::vector<Job>& jobs) {
  std::vector<ReplayResult> results(jobs.size());
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  std::fflush(nullptr);
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < Processors()) {
      const Job& job = jobs[next];
      // Everything the child needs is made before the fork: the parent may hold locks.
      const std::string dir = job.dir.string(), out = (job.dir / ".child-stdout").string(),
                        err = (job.dir / ".child-stderr").string();
      std::vector<char*> argv;
      for (const auto& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      pid_t pid = ::fork();
      if (pid < 0) throw std::runtime_error("fork failed");
      if (pid == 0) {
        EnterChild(dir.c_str(), out.c_str(), err.c_str());
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      running[pid] = next++;
    }
    int status = 0;
    pid_t done = ::waitpid(-1, &status, 0);
    if (done < 0) throw std::runtime_error("waitpid failed");
    auto it = running.find(done);
    if (it == running.end()) continue;
    results[it->second] = Collect(status, jobs[it->second].dir);
    running.erase(it);
  }
  return results;
}

Job ReplayJob(const fs::path& dir, const std::string& script) {
  std::ofstream(dir / "script.txt", std::ios::binary | std::ios::trunc) << script;
  return {dir, {testing::ReplayProgram().string(), "script.txt"}};
}

bool CanRunAsNobody() { return ::geteuid() != 0 || fs::exists("/usr/bin/setpriv"); }

std::vector<std::string> AsNobody(const fs::path& dir, std::vector<std::string> argv) {
  if (::geteuid() != 0) return argv;
  if (!CanRunAsNobody()) throw std::logic_error("no way to run as nobody");
  fs::permissions(dir, fs::perms::all);
  for (const auto& entry : fs::directory_iterator(dir))
    fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_write, fs::perm_options::add);
  argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

pid_t ForkGame(const fs::path& dir, const std::string& script, const GameSetUp& setUp) {
  auto parsed = platform::script::ParseReplayScript(script);
  if (!std::holds_alternative<platform::script::ReplayScript>(parsed))
    throw std::runtime_error("bad script: " + std::get<platform::script::ScriptError>(parsed).Message);
  const std::string d = dir.string(), out = (dir / ".child-stdout").string(),
                    err = (dir / ".child-stderr").string();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid > 0) return pid;
  // The child is a copy of this single-threaded test program that has never run the game, so
  // the game starts from its first state, as in a process of its own.
  try {
    EnterChild(d.c_str(), out.c_str(), err.c_str());
    if (setUp.beforeStart) setUp.beforeStart();
    std::unique_ptr<platform::Backend> backend =
        platform::replay::MakeReplayBackend(std::get<platform::script::ReplayScript>(std::move(parsed)));
    if (setUp.wrapBackend) backend = setUp.wrapBackend(std::move(backend));
    platform::InstallBackend(std::move(backend));
    RunBinora();
  } catch (...) {
  }
  ::_exit(97);
}

ReplayResult WaitGame(pid_t child, const fs::path& dir) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  return Collect(status, dir);
}

const std::string& SessionScript() {
  static const std::string script =
      "0 clock 10:00:00\n"
      // The menu after the intro's 4 s and the title's 7 s: instructions, table page, information.
      "12500 click 298 43\n13500 key space\n"
      "14000 click 298 59\n15000 key space\n"
      "15500 click 298 75\n16500 key space\n"
      // The exit question declined, then the hidden screen until the pointer moves.
      "17000 click 298 91\n18000 key o\n"
      "18500 click 290 130\n20000 move 300 10\n"
      // A hard game: the level page, the deal, a card, a pause, the q screen and both questions.
      "21000 click 298 27\n22500 click 130 112\n23500 key space\n"
      "26000 click 20 20\n26500 key p\n28000 key space\n"
      "29000 key q\n30000 key q\n"
      "31000 key esc\n32000 key o\n"
      "33000 click 290 43\n34000 key o\n"
      // Three time-outs, the game-over page, the name and the new table.
      "71500 key space\n113000 key space\n154500 click 10 190\n156000 click 10 190\n"
      "157000 type ΝΙΚΟ\n157500 key backspace\n158000 type ΟΣ!\n"
      "159000 key enter\n160000 key space\n"
      "161500 key esc\n";
  return script;
}

std::vector<std::uint64_t> ScriptMoments(const std::string& script) {
  std::vector<std::uint64_t> moments;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::uint64_t ms = 0;
    if (LeadingMs(line, ms)) moments.push_back(ms);
  }
  return moments;
}

std::string WithLineAt(const std::string& script, std::uint64_t ms, const std::string& command) {
  std::istringstream in(script);
  std::string out;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    std::uint64_t at = 0;
    if (!placed && LeadingMs(line, at) && at > ms) {
      out += std::to_string(ms) + " " + command + "\n";
      placed = true;
    }
    out += line + "\n";
  }
  if (!placed) out += std::to_string(ms) + " " + command + "\n";
  return out;
}

HighScoreTable OldTable() {
  return {{"ALFA", 900}, {"BETA", 500}, {"GAMMA", 100}, {"DELTA", -10}, {"EPSILON", -20},
          {"ZETA", -30}, {"ETA", -40},  {"THETA", -50}, {"IOTA", -60},  {"KAPPA", -70}};
}

HighScoreTable NewTable() {
  return {{"ALFA", 900},  {"BETA", 500},    {"GAMMA", 100}, {GameText("ΝΙΚΟΣ!"_cp), 0},
          {"DELTA", -10}, {"EPSILON", -20}, {"ZETA", -30},  {"ETA", -40},
          {"THETA", -50}, {"IOTA", -60}};
}

std::string TableBytes(const HighScoreTable& table) {
  std::string bytes;
  for (const auto& e : table) bytes += EncodeHighScoreEntry(e);
  return bytes;
}

void PrepareGameDir(const testing::ScratchDir& dir) {
  dir.CopyGameData();
  dir.Write(ScoreFileName, TableBytes(OldTable()));
}

int Temporaries(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".new";
  return n;
}

}  // namespace binora::hardening
