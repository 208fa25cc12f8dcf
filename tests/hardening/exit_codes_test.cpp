// The exit codes: each way out of the programs run, its code checked against the one table
// (platform/exit_codes.h), and that table is the one the README and both manual pages give.
#include "platform/exit_codes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"

namespace binora::hardening {
namespace {

namespace exits = platform::exits;
using testing::ScratchDir;

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The menu, the table page and Esc: every data file is read on the way.
const std::string TablePage = "0 limit 60000\n12500 click 298 59\n13500 key space\n14000 key esc\n";

struct WayOut {
  const char* what;
  int code;
  std::string script;                             // for binora-replay; "" when argv says all
  std::function<void(const ScratchDir&)> before;  // the folder made ready
  std::vector<std::string> argv;                  // instead of binora-replay script.txt
  std::string line;                               // a line it must print (standard output or error)
};

TEST(ExitCodes, EachWayOutEndsWithTheCodeOfTheTable) {
  const std::vector<WayOut> ways = {
      {"Esc in the menu", exits::Normal, "12500 key esc\n", nullptr, {}, "Have a nice computing..."},
      {"the exit confirmed",
       exits::Normal,
       "12500 click 298 91\n13500 key n\n",
       nullptr,
       {},
       "Exiting from binora..."},
      {"the window closed", exits::Normal, "12500 close\n", nullptr, {}, "Exiting from binora..."},
      {"a missing picture",
       exits::Normal,
       TablePage,
       [](const ScratchDir& d) { fs::remove(d / "qx2"); },
       {},
       "Error loading qx2 file"},
      {"a missing font",
       exits::Normal,
       TablePage,
       [](const ScratchDir& d) { fs::remove(d / "gr.fnt"); },
       {},
       "The file gr.fnt does not exist;"},
      {"a score of eleven entries",
       exits::Normal,
       TablePage,
       [](const ScratchDir& d) {
         HighScoreTable eleven = OldTable();
         eleven.push_back({"LAMBDA", -80});
         d.Write(ScoreFileName, TableBytes(eleven));
       },
       {},
       "Error loading score file"},
      {"no mouse", exits::NoMouse, "0 nomouse\n", nullptr, {}, "No mouse driver found."},
      {"a short palette",
       exits::UnreadableFile,
       TablePage,
       [](const ScratchDir& d) { d.Write("qx.pal", d.Read("qx.pal").substr(0, 100)); },
       {},
       "binora: the palette file qx.pal is shorter than 768 bytes"},
      {"a font that ends inside a glyph",
       exits::UnreadableFile,
       TablePage,
       [](const ScratchDir& d) { d.Write("gr.fnt", d.Read("gr.fnt").substr(0, 100)); },
       {},
       "binora: the font file gr.fnt is not a whole number of 64-byte glyphs"},
      {"a malformed script", exits::Usage, "abc key a\n", nullptr, {}, "script.txt:1: "},
      {"a mistake on the command line",
       exits::Usage,
       "",
       nullptr,
       {testing::ReplayProgram().string(), "--no-such-option", "script.txt"},
       "unknown option --no-such-option"},
      {"a script that cannot be read",
       exits::NoInput,
       "",
       [](const ScratchDir& d) { fs::create_directory(d / "f"); },
       {testing::ReplayProgram().string(), "f"},
       "binora-replay: cannot read f"},
      {"a window to watch in, and no display",
       exits::Unavailable,
       "",
       [](const ScratchDir& d) { d.Write("script.txt", "100 key esc\n"); },
       {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", testing::ReplayProgram().string(),
        "--window", "script.txt"},
       "binora-replay: cannot open a window: "},
      {"the time limit", exits::TimeLimit, "0 limit 5000\n", nullptr, {}, "replay: time limit"},
      {"a break", exits::Break, "9000 break\n", nullptr, {}, "^C"},
      {"the lock held for ten seconds",
       exits::CannotWriteScores,
       SessionScript(),
       nullptr,
       {},
       "binora: another game has held the high scores for ten seconds; this result is not kept"},
#ifdef BINORA_DESKTOP_PROGRAM
      {"a FIFO to record into",
       exits::CannotCreate,
       "",
       [](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0); },
       {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME=/dev/null/no-settings",
        BINORA_DESKTOP_PROGRAM, "--record", "fifo"},
       "binora: cannot write fifo: not a regular file"},
#endif
  };
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  std::vector<Job> jobs;
  std::vector<int> locks;
  for (const WayOut& w : ways) {
    dirs.push_back(std::make_unique<ScratchDir>());
    const ScratchDir& dir = *dirs.back();
    PrepareGameDir(dir);
    if (w.before) w.before(dir);
    if (w.code == exits::CannotWriteScores) {
      // Another game's lock, held here for as long as the game runs.
      const int fd = ::open((dir / ScoreLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      locks.push_back(fd);
    }
    jobs.push_back(w.argv.empty() ? ReplayJob(dir.path(), w.script) : Job{dir.path(), w.argv});
  }
  const std::vector<ReplayResult> results = RunJobs(jobs);
  for (int fd : locks) ::close(fd);
  std::set<int> run;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(ways[i].what);
    EXPECT_EQ(results[i].exitCode, ways[i].code) << results[i].err;
    EXPECT_NE((results[i].out + results[i].err).find(ways[i].line), std::string::npos)
        << results[i].out << results[i].err;
    run.insert(ways[i].code);
  }
  // Every code of the table was run, but those this build cannot reach: the recording's without
  // the desktop, and memory running out, which runs under a low limit of its own (OutOfMemory).
  std::set<int> table;
  for (const exits::ExitCode& e : exits::ExitCodeTable) table.insert(e.Code);
  table.erase(exits::OutOfMemory);
#ifndef BINORA_DESKTOP_PROGRAM
  table.erase(exits::CannotCreate);
#endif
  EXPECT_EQ(run, table);
}

// The codes of a document's table: the README's rows "| CODE | ..." under "### Exit codes", a
// manual page's ".B CODE" under "EXIT STATUS". Each also gives the score's error numbers.
std::set<int> ReadmeCodes(const std::string& text, bool& errorNumbers) {
  std::set<int> codes;
  const std::size_t start = text.find("### Exit codes");
  std::istringstream in(text.substr(start == std::string::npos ? text.size() : start));
  std::string line;
  std::getline(in, line);
  for (; std::getline(in, line) && line.rfind("#", 0) != 0;) {
    if (line.rfind("| the error number |", 0) == 0) errorNumbers = true;
    if (line.size() > 2 && line[0] == '|' && std::isdigit(static_cast<unsigned char>(line[2])))
      codes.insert(std::stoi(line.substr(2)));
  }
  return codes;
}
std::set<int> ManualCodes(const std::string& text, bool& errorNumbers) {
  std::set<int> codes;
  const std::size_t start = text.find(".SH \"EXIT STATUS\"");
  std::istringstream in(text.substr(start == std::string::npos ? text.size() : start));
  std::string line;
  std::getline(in, line);
  for (; std::getline(in, line) && line.rfind(".SH", 0) != 0;) {
    if (line == ".I the error number") errorNumbers = true;
    if (line.rfind(".B ", 0) == 0 && std::isdigit(static_cast<unsigned char>(line[3])))
      codes.insert(std::stoi(line.substr(3)));
  }
  return codes;
}

TEST(ExitCodes, TheReadmeAndBothManualPagesGiveTheTable) {
  std::set<int> table;
  for (const exits::ExitCode& e : exits::ExitCodeTable) table.insert(e.Code);
  const fs::path source = BINORA_SOURCE_DIR;
  bool readmeErrors = false, gameErrors = false, replayErrors = false;
  EXPECT_EQ(ReadmeCodes(Slurp(source / "README.md"), readmeErrors), table);
  EXPECT_EQ(ManualCodes(Slurp(source / "tools/install/binora.6.in"), gameErrors), table);
  EXPECT_EQ(ManualCodes(Slurp(source / "tools/install/binora-replay.6.in"), replayErrors), table);
  EXPECT_TRUE(readmeErrors && gameErrors && replayErrors) << "the score's error numbers are left out";
}

}  // namespace
}  // namespace binora::hardening
