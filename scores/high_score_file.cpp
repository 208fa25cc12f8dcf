// The high-score file "score": its byte format, loading, the place rule and the rewrite.
#include "scores/high_score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "services/data_files.h"
#include "services/way_out.h"

namespace binora {

namespace {

int SystemOpenForReading(const char* name) {
  int fd;
  do fd = ::open(name, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

int SystemCreateForWriting(const char* name) {
  int fd;
  do fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

std::ptrdiff_t SystemRead(int handle, void* bytes, std::size_t count) {
  ssize_t n;
  do n = ::read(handle, bytes, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

std::ptrdiff_t SystemWrite(int handle, const void* bytes, std::size_t count) {
  ssize_t n;
  do n = ::write(handle, bytes, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

int SystemFlush(int handle) { return ::fsync(handle) < 0 ? -errno : 0; }

// The descriptor is released even when close reports an error.
int SystemClose(int handle) { return ::close(handle) < 0 && errno != EINTR ? -errno : 0; }

int SystemReplace(const char* from, const char* to) {
  if (::rename(from, to) < 0) return -errno;
  // The rename itself reaches the disk with the directory; the new table is already whole, so a
  // directory that cannot be synced costs nothing worse than the old table after a power loss.
  int dir = ::open(".", O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return 0;
}

int SystemRemove(const char* name) { return ::unlink(name) < 0 && errno != ENOENT ? -errno : 0; }

// A failed file operation's error number as the exit code: never 0, and within a process's codes.
int ExitCodeOf(int negativeError) {
  int e = -negativeError;
  return e > 0 && e < 256 ? e : EIO;
}

[[noreturn]] void FailScoreRead(int negativeError) {
  RunTimeFailure(ExitCodeOf(negativeError),
                 std::string("binora: cannot read the score file: ") + std::strerror(-negativeError));
}

// The new table is kept here while the player types a name and goes to the disk only once it is
// complete, so that a program ended during the name prompt leaves no file behind.
struct ScoreWriteState {
  bool open = false;           // between OpenHighScoresForWriting and CloseHighScores
  std::string bytes;           // the entries written so far
  int handle = -1;             // "score.new" while CloseHighScores writes it
  bool newFileExists = false;  // "score.new" created and not yet renamed or removed
};
ScoreWriteState scoreWrite;

[[noreturn]] void FailScoreWrite(int negativeError) {
  AbandonHighScoreWrite();
  RunTimeFailure(ExitCodeOf(negativeError),
                 std::string("binora: cannot write the score file: ") + std::strerror(-negativeError));
}

int WriteAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    std::ptrdiff_t n = scoreFileIo.Write(handle, bytes.data(), bytes.size());
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;  // nothing taken and no reason given: do not spin on it
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ScoreFileIo SystemScoreFileIo() {
  return {&SystemOpenForReading, &SystemCreateForWriting, &SystemRead,  &SystemWrite, &SystemFlush,
          &SystemClose,          &SystemReplace,          &SystemRemove};
}

ScoreFileIo scoreFileIo = SystemScoreFileIo();

int ScoreReader::Peek() {
  if (pending.empty() && handle >= 0) {
    std::ptrdiff_t n = scoreFileIo.Read(handle, buffer.data(), buffer.size());
    if (n < 0) {
      scoreFileIo.Close(handle);
      handle = -1;
      FailScoreRead(static_cast<int>(n));
    }
    pending = std::string_view(buffer.data(), static_cast<std::size_t>(n));
  }
  return pending.empty() ? -1 : static_cast<std::uint8_t>(pending.front());
}

int ScoreReader::Next() {
  int b = Peek();
  if (b >= 0) pending.remove_prefix(1);
  return b;
}

std::optional<GameText> ReadScoreField(ScoreReader& reader) {
  GameText text;
  for (;;) {
    int b = reader.Next();
    if (b < 0) return std::nullopt;
    if (b == ScoreFieldEnd) return text;
    if (text.size() < ScoreFieldMax)
      text.push_back(static_cast<char>(static_cast<std::uint8_t>(b - ScoreCharOffset)));
  }
}

ScoreFileDamage ReadHighScores(ScoreReader& reader, HighScoreTable& table) {
  for (;;) {
    int b = reader.Peek();
    if (b < 0 || b == ScoreEndOfFile) return ScoreFileDamage::None;
    if (table.size() >= HighScoreCount) return ScoreFileDamage::TooManyEntries;
    // A file cut short inside an entry has lost part of a result: no guess is made at the rest.
    auto name = ReadScoreField(reader);
    if (!name) return ScoreFileDamage::EndsInsideEntry;
    auto points = ReadScoreField(reader);
    if (!points) return ScoreFileDamage::EndsInsideEntry;
    table.push_back({std::move(*name), ReadPointsText(*points)});
  }
}

ScoreFileDamage DecodeHighScores(std::string_view bytes, HighScoreTable& table) {
  ScoreReader reader;
  reader.pending = bytes;
  return ReadHighScores(reader, table);
}

std::int32_t ReadPointsText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  constexpr std::int64_t limit = std::int64_t{1} << 31;  // the magnitude of the lowest value
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = HexDigit(text[i]);
    if (d < 0 || d >= base) return 0;
    value = value * base + d;
    if (value > limit) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

GameText PointsText(std::int32_t points) { return std::to_string(points); }

std::string EncodeHighScoreEntry(const HighScoreEntry& entry) {
  std::string bytes;
  auto field = [&bytes](std::string_view text) {
    for (char c : text) bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(c) + ScoreCharOffset));
    bytes.push_back(static_cast<char>(ScoreFieldEnd));
  };
  field(entry.Name);
  field(PointsText(entry.Points));
  return bytes;
}

HighScoreTable LoadHighScores() {
  if (!FileExists(ScoreFileName)) FatalLoadError(ScoreFileName);
  int handle = scoreFileIo.OpenForReading(ScoreFileName);
  if (handle < 0) FailScoreRead(handle);
  ScoreReader reader;
  reader.handle = handle;
  HighScoreTable table;
  ScoreFileDamage damage = ReadHighScores(reader, table);
  int closed = scoreFileIo.Close(handle);
  if (damage != ScoreFileDamage::None) FatalLoadError(ScoreFileName);
  if (closed < 0) FailScoreRead(closed);
  return table;
}

int FindHighScorePlace(const HighScoreTable& table, std::int32_t result) {
  const int present = static_cast<int>(std::min<std::size_t>(table.size(), HighScoreCount));
  for (int p = 1; p <= present; ++p)
    if (result > table[p - 1].Points) return p;
  // An empty place is beaten by any result, so a short table grows by one entry.
  return present < HighScoreCount ? present + 1 : 0;
}

bool OpenHighScoresForWriting() {
  AbandonHighScoreWrite();
  // The one failure the game shows the player: the new file cannot be made at all.
  int handle = scoreFileIo.CreateForWriting(ScoreNewFileName);
  if (handle < 0) return false;
  scoreFileIo.Close(handle);
  scoreFileIo.Remove(ScoreNewFileName);
  scoreWrite.open = true;
  return true;
}

void WriteHighScoreEntry(const HighScoreEntry& entry) {
  if (scoreWrite.open) scoreWrite.bytes += EncodeHighScoreEntry(entry);
}

void CloseHighScores() {
  if (!scoreWrite.open) return;
  int r = scoreFileIo.CreateForWriting(ScoreNewFileName);
  if (r < 0) FailScoreWrite(r);
  scoreWrite.handle = r;
  scoreWrite.newFileExists = true;
  r = WriteAll(scoreWrite.handle, scoreWrite.bytes);
  if (r < 0) FailScoreWrite(r);
  r = scoreFileIo.Flush(scoreWrite.handle);
  if (r < 0) FailScoreWrite(r);
  const int handle = scoreWrite.handle;
  scoreWrite.handle = -1;
  r = scoreFileIo.Close(handle);
  if (r < 0) FailScoreWrite(r);
  r = scoreFileIo.Replace(ScoreNewFileName, ScoreFileName);
  if (r < 0) FailScoreWrite(r);
  scoreWrite = ScoreWriteState{};
}

void AbandonHighScoreWrite() {
  if (scoreWrite.handle >= 0) scoreFileIo.Close(scoreWrite.handle);
  if (scoreWrite.newFileExists) scoreFileIo.Remove(ScoreNewFileName);
  scoreWrite = ScoreWriteState{};
}

}  // namespace binora
