// Shared pieces of the fault tests: many child processes at once under a real-time watchdog, the
// whole game run inside a forked child (so that a test can reach its file seam and its backend),
// the long scripted session and the score tables it starts from and ends with.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "scores/high_score_file.h"
#include "tests/support/forwarding_backend.h"
#include "tests/support/replay_harness.h"

namespace binora::hardening {

using namespace binora::scores;

namespace fs = std::filesystem;
using ::binora::testing::ForwardingBackend;
using testing::ReplayResult;

// Real seconds a child may take before it counts as hung (the watchdog's SIGALRM ends it, with
// exit code 128 + 14). Far above any run's need, even under the sanitizers.
constexpr unsigned HangSeconds = 60;

// How many children run at a time: the processors there are, at least two.
int Processors();

// One command to run in its directory; standard output and standard error are kept.
struct Job {
  fs::path dir;
  std::vector<std::string> argv;
};
// Runs every job, as many at a time as there are processors; results in the order of the jobs.
std::vector<ReplayResult> RunJobs(const std::vector<Job>& jobs);
// binora-replay on the script (written to dir/script.txt), as a job.
Job ReplayJob(const fs::path& dir, const std::string& script);
// Whether file permissions can be made to count here: not the superuser, or able to run as nobody.
bool CanRunAsNobody();
// The command run as the user nobody when this is the superuser, so that file permissions count;
// dir and its files are made readable and writable by everyone. Needs CanRunAsNobody.
std::vector<std::string> AsNobody(const fs::path& dir, std::vector<std::string> argv);

// What the game child does before it starts: set the score file's seam, and wrap the replay
// backend (the argument) in a backend of the test's own.
struct GameSetUp {
  std::function<void()> beforeStart;
  std::function<std::unique_ptr<platform::Backend>(std::unique_ptr<platform::Backend>)> wrapBackend;
};
// Starts the whole game, as binora-replay runs it, in a forked child in dir on the script.
pid_t ForkGame(const fs::path& dir, const std::string& script, const GameSetUp& setUp);
// Waits for the child and collects its output and exit code (128 + signal when killed).
ReplayResult WaitGame(pid_t child, const fs::path& dir);

// The long road through the game: start-up, intro, title, the instructions, the table page,
// the information page, the exit question declined, the hidden screen, then a hard game with the
// deal, a card turned, a pause, the q screen, the exit and menu questions declined, three
// time-outs, the game-over page, the name "ΝΙΚΟΣ!" typed with a backspace, the new table page
// and Esc in the menu. Times in virtual ms.
const std::string& SessionScript();
constexpr std::uint64_t SessionEnterMs = 159000;  // Enter ends the name prompt
constexpr std::uint64_t SessionEscMs = 161500;    // Esc in the menu ends the run
// The script with one more line at the moment, after the lines of that moment.
std::string WithLineAt(const std::string& script, std::uint64_t ms, const std::string& command);
inline std::string WithCloseAt(const std::string& script, std::uint64_t ms) {
  return WithLineAt(script, ms, "close");
}
// The virtual moments of the script's lines.
std::vector<std::uint64_t> ScriptMoments(const std::string& script);

// The table "score" holds before the session: the result 0 of the session enters at place 4.
HighScoreTable OldTable();
std::string TableBytes(const HighScoreTable& table);
// The table after the session: "ΝΙΚΟΣ!" with 0 points at place 4, the old tenth entry gone.
HighScoreTable NewTable();

// A scratch directory with the build's data files and the old table as "score".
void PrepareGameDir(const testing::ScratchDir& dir);
// The temporaries of a rewrite ("score.PID.N.new") left in the directory.
int Temporaries(const fs::path& dir);

}  // namespace binora::hardening
