// Fuzz target for the high-score file reader: LoadHighScores over any bytes, served through the
// score file's seam in reads of any size and with a read error at any point. A table it returns
// must be the one the bytes hold and must write back to itself; every other end must be the
// fatal load error or the one-line read failure, observed here instead of ending the process.
//
// Input: byte 0 is the largest read the file gives (0: no limit), with bit 7 set for a read error;
// byte 1 is the read call that fails; the rest is the file.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/way_out_backend.h"
#include "scores/high_score_file.h"

namespace {

using namespace binora;

constexpr int FileHandle = 5;

struct ServedFile {
  std::string_view bytes;
  std::size_t position = 0;
  std::size_t largestRead = 0;  // 0: as much as asked
  int failingRead = -1;         // -1: none
  int reads = 0;
  int openHandles = 0;
  bool failed = false;
};
ServedFile served;

int OpenForReading(const char* name) {
  if (std::string_view(name) != ScoreFileName) fuzz::Fault("the reader opened " + std::string(name));
  ++served.openHandles;
  served.position = 0;
  return FileHandle;
}

std::ptrdiff_t Read(int handle, void* bytes, std::size_t count) {
  if (handle != FileHandle || served.openHandles != 1) fuzz::Fault("a read of a file that is not open");
  if (served.reads++ == served.failingRead) {
    served.failed = true;
    return -EIO;
  }
  std::size_t n = std::min(count, served.bytes.size() - served.position);
  if (served.largestRead) n = std::min(n, served.largestRead);
  if (n > 0) std::memcpy(bytes, served.bytes.data() + served.position, n);
  served.position += n;
  return static_cast<std::ptrdiff_t>(n);
}

int Close(int handle) {
  if (handle != FileHandle || served.openHandles != 1) fuzz::Fault("a close of a file that is not open");
  --served.openHandles;
  return 0;
}

int NoCreate(const char*) { fuzz::Fault("the reader created a file"); }
std::ptrdiff_t NoWrite(int, const void*, std::size_t) { fuzz::Fault("the reader wrote"); }
int NoFlush(int) { fuzz::Fault("the reader flushed"); }
int NoReplace(const char*, const char*) { fuzz::Fault("the reader renamed a file"); }
int NoRemove(const char*) { fuzz::Fault("the reader removed a file"); }

std::string Encode(const HighScoreTable& table) {
  std::string bytes;
  for (const auto& entry : table) bytes += EncodeHighScoreEntry(entry);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MoveIntoScratchDir(argc, argv);
  fuzz::InstallWayOutBackend();
  // FileExists wants a real "score" that opens for reading and writing; its bytes come from
  // the seam.
  fuzz::WriteFile(ScoreFileName, nullptr, 0);
  scoreFileIo = {&OpenForReading, &NoCreate, &Read, &NoWrite, &NoFlush, &Close, &NoReplace, &NoRemove};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WayOutBackend& backend = fuzz::InstallWayOutBackend();
  backend.Clear();
  const std::uint8_t mode = size > 0 ? data[0] : 0;
  const std::uint8_t failing = size > 1 ? data[1] : 0;
  served = ServedFile{};
  served.bytes =
      size > 2 ? std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2) : std::string_view();
  served.largestRead = mode & 0x7f;
  served.failingRead = (mode & 0x80) ? failing : -1;

  HighScoreTable expected;
  const ScoreFileDamage damage = DecodeHighScores(served.bytes, expected);

  HighScoreTable table;
  bool ended = false;
  try {
    table = LoadHighScores();
  } catch (const fuzz::WayOut&) {
    ended = true;
  }

  if (!ended) {
    if (served.failed) fuzz::Fault("a read error was passed over");
    if (damage != ScoreFileDamage::None) fuzz::Fault("a damaged file loaded as a table");
    if (table != expected) fuzz::Fault("the table differs from the one read from memory");
    if (table.size() > HighScoreCount) fuzz::Fault("more than ten entries loaded");
    if (served.openHandles != 0) fuzz::Fault("the file was left open");
    if (!backend.consoleLines.empty() || !backend.errorLines.empty())
      fuzz::Fault("a load that went well printed");
    // What the game writes back must read as the same table.
    HighScoreTable again;
    if (DecodeHighScores(Encode(table), again) != ScoreFileDamage::None || again != table)
      fuzz::Fault("the table does not read back from its own bytes");
    return 0;
  }
  if (served.failed) {
    if (backend.errorLines.size() != 1 || !backend.consoleLines.empty())
      fuzz::Fault("a read error did not end with one error line");
    return 0;
  }
  if (damage == ScoreFileDamage::None) fuzz::Fault("a sound file ended the program");
  if (backend.consoleLines != std::vector<std::string>{"Error loading score file"} ||
      !backend.errorLines.empty())
    fuzz::Fault("a damaged file did not end with the load error line");
  return 0;
}
