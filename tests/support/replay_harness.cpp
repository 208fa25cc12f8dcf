// Test harness for end-to-end runs of binora-replay.
#include "tests/support/replay_harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace binora::testing {

// Runs a program in a scratch directory and hands back what it left behind. ScratchDir makes the
// directory and removes it at the end. RunReplay writes the script there and goes through
// RunCommand, which forks, sends both output streams to files, waits and reads them back.
// LoadRawShot turns a screen file into pixels and palette for checks such as AllAre.
std::vector<std::string> ReplayResult::OutLines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The corners must lie within 0..319 and 0..199, as At does not check them. With x2 < x1 or y2 <
// y1 there is nothing to compare and the answer is true.
bool RawShot::AllAre(int x1, int y1, int x2, int y2, std::uint8_t colour) const {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) != colour) return false;
  return true;
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "binora-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Make everything removable again (tests take permissions away).
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::CopyGameData() const {
  for (const auto& entry : fs::directory_iterator(DataDir()))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), path_ / entry.path().filename(), fs::copy_options::overwrite_existing);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(path_ / name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that is missing or cannot be opened reads as an empty string.
std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream f(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

fs::path ReplayProgram() { return fs::path(BINORA_BINARY_DIR) / "binora-replay"; }
fs::path DataDir() { return fs::path(BINORA_DATA_DIR); }

static std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

ReplayResult RunCommand(const fs::path& dir, const std::vector<std::string>& argv) {
  // Files rather than pipes let the child print a lot while the parent just sits in waitpid.
  fs::path outFile = dir / ".run-stdout", errFile = dir / ".run-stderr";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // There is no PATH search, so argv[0] must be a path. The call returns only on failure, which
    // then shows as exit code 127.
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ReplayResult r;
  // A death by signal is reported as 128 plus its number: signal 11 gives 139.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = Slurp(outFile);
  r.err = Slurp(errFile);
  std::error_code ec;
  fs::remove(outFile, ec);
  fs::remove(errFile, ec);
  return r;
}

ReplayResult RunReplay(const fs::path& dir, const std::string& script) {
  {
    // The enclosing block closes the stream, so the script is written out before the child opens
    // it.
    std::ofstream f(dir / "script.txt", std::ios::binary | std::ios::trunc);
    f << script;
  }
  return RunCommand(dir, {ReplayProgram().string(), "script.txt"});
}

RawShot LoadRawShot(const fs::path& file) {
  std::string bytes = Slurp(file);
  // Exactly 64,768 bytes: 320 * 200 pixels, then 256 * 3 palette bytes. This keeps both copies
  // inside their arrays.
  if (bytes.size() != 64000 + 768) throw std::runtime_error("not a shot: " + file.string());
  RawShot shot;
  std::copy(bytes.begin(), bytes.begin() + 64000, shot.pixels.begin());
  std::copy(bytes.begin() + 64000, bytes.end(), shot.palette.begin());
  return shot;
}

}  // namespace binora::testing
