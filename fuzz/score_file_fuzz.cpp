// Fuzz target for the high-score file: LoadHighScores over any bytes, served through the file
// module's calls in reads of any size and with a read error at any point. A table it returns must
// be the one the bytes hold; every other end must be the fatal load error or the one-line read
// failure, observed here instead of ending the process. A table that loads then takes a new result
// through the game's own rewrite, onto a disk kept in memory: what is written must read back as
// the table with the result in its place, and a result that makes no place writes nothing.
//
// Input: byte 0 is the largest read the file gives (0: no limit), with bit 7 set for a read error;
// byte 1 is the read call that fails, and otherwise the new result (signed, in thousands of
// points); the rest is the file.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/way_out_backend.h"
#include "platform/file_io.h"
#include "scores/high_score_file.h"
#include "scores/reset.h"

using namespace binora::scores;

namespace {

using namespace binora;
namespace files = platform::files;

constexpr int ScoreHandle = 5, LockHandle = 6, TemporaryHandle = 7;

// "score" and the temporaries of the rewrite, in memory.
struct Disk {
  std::string score;
  std::size_t position = 0;
  std::size_t largestRead = 0;  // 0: as much as asked
  int failingRead = -1;         // -1: none
  int reads = 0;
  bool failed = false;
  int openHandles = 0;
  bool locked = false;
  std::string temporaryName, temporary;
  bool temporaryExists = false;
  int replaces = 0;
};
Disk disk;

int OpenScore(const char* name) {
  if (std::string_view(name) != ScoreFileName) fuzz::Fault("opened " + std::string(name));
  ++disk.openHandles;
  disk.position = 0;
  return ScoreHandle;
}
std::int64_t RegularFileSize(int handle) {
  if (handle != ScoreHandle) fuzz::Fault("the size of a file that is not \"score\"");
  return static_cast<std::int64_t>(disk.score.size());
}
int CreateNew(const char* name) {
  if (disk.temporaryExists || std::string_view(name) == ScoreFileName) return -EEXIST;
  if (std::string_view(name).find('/') != std::string_view::npos)
    fuzz::Fault("a temporary in another folder");
  disk.temporaryName = name;
  disk.temporary.clear();
  disk.temporaryExists = true;
  ++disk.openHandles;
  return TemporaryHandle;
}
int OpenLockFile(const char* name) {
  if (std::string_view(name) != ScoreLockFileName) fuzz::Fault("a lock on " + std::string(name));
  ++disk.openHandles;
  return LockHandle;
}
int Lock(int handle) {
  if (handle != LockHandle) fuzz::Fault("a lock on a file that is not the lock file");
  disk.locked = true;
  return 0;
}
std::ptrdiff_t Read(int handle, void* bytes, std::size_t count) {
  if (handle != ScoreHandle) fuzz::Fault("a read of a file that is not \"score\"");
  if (disk.reads++ == disk.failingRead) {
    disk.failed = true;
    return -EIO;
  }
  std::size_t n = std::min(count, disk.score.size() - disk.position);
  if (disk.largestRead) n = std::min(n, disk.largestRead);
  if (n > 0) std::memcpy(bytes, disk.score.data() + disk.position, n);
  disk.position += n;
  return static_cast<std::ptrdiff_t>(n);
}
std::ptrdiff_t Write(int handle, const void* bytes, std::size_t count) {
  if (handle != TemporaryHandle) fuzz::Fault("a write to a file that is not a new temporary");
  if (!disk.locked) fuzz::Fault("a write without the lock");
  disk.temporary.append(static_cast<const char*>(bytes), count);
  return static_cast<std::ptrdiff_t>(count);
}
int Flush(int handle) {
  if (handle != TemporaryHandle) fuzz::Fault("a flush of a file that is not a new temporary");
  return 0;
}
int Close(int handle) {
  if (disk.openHandles <= 0) fuzz::Fault("a close of a file that is not open");
  if (handle == LockHandle) disk.locked = false;
  --disk.openHandles;
  return 0;
}
int Replace(const char* from, const char* to) {
  if (!disk.temporaryExists || disk.temporaryName != from || std::string_view(to) != ScoreFileName)
    fuzz::Fault("a rename that is not of the new temporary over \"score\"");
  if (!disk.locked) fuzz::Fault("a rename without the lock");
  disk.score = disk.temporary;
  disk.temporaryExists = false;
  ++disk.replaces;
  return 0;
}
int FlushFolder(const char*) { return 0; }
int Remove(const char* name) {
  if (disk.temporaryExists && disk.temporaryName == name) disk.temporaryExists = false;
  return 0;
}

void CheckNothingOpen() {
  if (disk.openHandles != 0) fuzz::Fault("a file was left open");
  if (disk.locked) fuzz::Fault("the lock was left held");
  if (disk.temporaryExists) fuzz::Fault("a temporary was left behind");
}

// The place rule written out apart from the game's: the entry goes before the first entry it
// beats, else at the end of a table of fewer than ten; the table keeps ten at most.
HighScoreTable Placed(HighScoreTable table, const HighScoreEntry& entry) {
  const auto at = std::find_if(table.begin(), table.end(),
                               [&](const HighScoreEntry& e) { return entry.Points > e.Points; });
  if (at == table.end() && table.size() >= HighScoreCount) return table;
  table.insert(at, entry);
  if (table.size() > HighScoreCount) table.resize(HighScoreCount);
  return table;
}

void CheckRewrite(const HighScoreTable& table, std::int32_t points) {
  const HighScoreEntry result{"\x8c\xa9\x8a\x8e\x91", points};  // a name the editor can give
  const HighScoreTable expected = Placed(table, result);
  const int place = FindHighScorePlace(table, points);
  if ((place == 0) != (expected == table)) fuzz::Fault("the place search and the place rule disagree");
  disk.largestRead = 0;
  disk.failingRead = -1;
  // The game's own steps at a game over (the game asks no name when there is no place, but the
  // insert, even if made, then finds none).
  if (!CanWriteHighScores()) fuzz::Fault("the rewrite could not start");
  const HighScoreTable returned = InsertHighScore(result);
  if (disk.replaces != (place == 0 ? 0 : 1))
    fuzz::Fault(place == 0 ? "a table without a new result was written"
                           : "the new table was not written once");
  CheckNothingOpen();
  if (returned != expected) fuzz::Fault("the table returned is not the table with the result in its place");
  if (place == 0) return;
  const HighScoreTable again = LoadHighScores();
  if (again != expected) fuzz::Fault("the table written does not read back as the new table");
  CheckNothingOpen();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MoveIntoScratchDir(argc, argv);
  fuzz::InstallWayOutBackend();
  files::fileCalls = files::SystemFileCalls();
  files::fileCalls.OpenForReading = &OpenScore;
  files::fileCalls.OpenForReadingAndWriting = &OpenScore;
  files::fileCalls.RegularFileSize = &RegularFileSize;
  files::fileCalls.CreateNew = &CreateNew;
  files::fileCalls.OpenLockFile = &OpenLockFile;
  files::fileCalls.Lock = &Lock;
  files::fileCalls.Read = &Read;
  files::fileCalls.Write = &Write;
  files::fileCalls.Flush = &Flush;
  files::fileCalls.Close = &Close;
  files::fileCalls.Replace = &Replace;
  files::fileCalls.FlushFolder = &FlushFolder;
  files::fileCalls.Remove = &Remove;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WayOutBackend& backend = fuzz::InstallWayOutBackend();
  backend.Clear();
  ResetScores();
  const std::uint8_t mode = size > 0 ? data[0] : 0;
  const std::uint8_t second = size > 1 ? data[1] : 0;
  disk = Disk{};
  if (size > 2) disk.score.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
  disk.largestRead = mode & 0x7f;
  disk.failingRead = (mode & 0x80) ? second : -1;

  HighScoreTable expected;
  const ScoreFileDamage damage = DecodeHighScores(disk.score, expected);
  const bool tooLarge = disk.score.size() > files::ScoreFileLimit;
  HighScoreTable table;
  bool ended = false;
  try {
    table = LoadHighScores();
  } catch (const fuzz::WayOut&) {
    ended = true;
  }
  if (disk.openHandles != 0) fuzz::Fault("the file was left open");
  if (!ended) {
    if (disk.failed) fuzz::Fault("a read error was passed over");
    if (tooLarge) fuzz::Fault("a file over its bound loaded");
    if (damage != ScoreFileDamage::None) fuzz::Fault("a damaged file loaded as a table");
    if (table != expected) fuzz::Fault("the table differs from the one read from memory");
    if (table.size() > HighScoreCount) fuzz::Fault("more than ten entries loaded");
    if (!backend.consoleLines.empty() || !backend.errorLines.empty())
      fuzz::Fault("a load that went well printed");
    try {
      CheckRewrite(table, static_cast<std::int8_t>(second) * 1000);
    } catch (const fuzz::WayOut&) {
      fuzz::Fault("the rewrite of a sound table ended the program");
    }
    return 0;
  }
  if (disk.failed || tooLarge) {
    if (backend.errorLines.size() != 1 || !backend.consoleLines.empty())
      fuzz::Fault("a read error or a file over its bound did not end with one error line");
    return 0;
  }
  if (damage == ScoreFileDamage::None) fuzz::Fault("a sound file ended the program");
  if (backend.consoleLines != std::vector<std::string>{"Error loading score file"} ||
      !backend.errorLines.empty())
    fuzz::Fault("a damaged file did not end with the load error line");
  return 0;
}
