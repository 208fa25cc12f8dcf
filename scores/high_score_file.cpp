// The high-score file "score": its byte format, loading, the place rule and the rewrite.
#include "scores/high_score_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/exit_codes.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "services/data_files.h"
#include "services/way_out.h"

namespace binora::scores {

using namespace gfx;
using namespace services;

namespace {

namespace files = platform::files;

// A failed file operation's error number as the exit code: never 0, and within a process's codes.
int ExitCodeOf(int error) {
  return error >= platform::exits::ScoreErrorFirst && error <= platform::exits::ScoreErrorLast ? error : EIO;
}

[[noreturn]] void FailScoreRead(int error) {
  RunTimeFailure(ExitCodeOf(error),
                 std::string("binora: cannot read the score file: ") + std::strerror(error));
}

// The rewrite tries the lock every LockWaitStepMs, says once after a second that it waits, and
// gives up after ten.
constexpr int LockWaitStepMs = 20, LockNoticeMs = 1000, LockGiveUpMs = 10000;

// The lock is held only inside InsertHighScore, never while the player types a name.
struct ScoreWriteState {
  int Lock = -1;  // "score.lock" while InsertHighScore holds it
};
ScoreWriteState scoreWrite;

[[noreturn]] void FailScoreWrite(int negativeError) {
  AbandonHighScoreWrite();
  RunTimeFailure(ExitCodeOf(-negativeError),
                 std::string("binora: cannot write the score file: ") + std::strerror(-negativeError));
}

std::string Encode(const HighScoreTable& table) {
  std::string bytes;
  for (const HighScoreEntry& entry : table) bytes += EncodeHighScoreEntry(entry);
  return bytes;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int ScoreReader::Peek() { return Pending.empty() ? -1 : static_cast<std::uint8_t>(Pending.front()); }

int ScoreReader::Next() {
  int b = Peek();
  if (b >= 0) Pending.remove_prefix(1);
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
  reader.Pending = bytes;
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
  const files::FileBytes file = files::ReadWholeFile(ScoreFileName, files::ScoreFileLimit);
  switch (file.Problem) {
    case files::ReadProblem::None:
      break;
    case files::ReadProblem::NotARegularFile:
      FatalLoadError(ScoreFileName);
    case files::ReadProblem::TooLarge:
      RunTimeFailure(platform::exits::UnreadableFile, "binora: the score file is larger than " +
                                                          std::to_string(files::ScoreFileLimit) + " bytes");
    case files::ReadProblem::CannotOpen:
    case files::ReadProblem::ReadFailed:
      FailScoreRead(file.Error);
  }
  HighScoreTable table;
  if (DecodeHighScores(file.View(), table) != ScoreFileDamage::None) FatalLoadError(ScoreFileName);
  return table;
}

int FindHighScorePlace(const HighScoreTable& table, std::int32_t result) {
  const int present = static_cast<int>(std::min<std::size_t>(table.size(), HighScoreCount));
  for (int p = 1; p <= present; ++p)
    if (result > table[p - 1].Points) return p;
  // An empty place is beaten by any result, so a short table grows by one entry.
  return present < HighScoreCount ? present + 1 : 0;
}

int PlaceHighScore(HighScoreTable& table, HighScoreEntry entry) {
  const int place = FindHighScorePlace(table, entry.Points);
  if (place == 0) return 0;
  table.insert(table.begin() + (place - 1), std::move(entry));
  if (table.size() > HighScoreCount) table.resize(HighScoreCount);
  return place;
}

bool CanWriteHighScores() {
  const int lock = files::Retry(files::fileCalls.OpenLockFile, ScoreLockFileName);
  if (lock < 0) return false;
  files::CloseHandle(lock);
  int handle;
  std::string temporary;
  do {
    temporary = files::TemporaryName(ScoreFileName, "new");
    handle = files::Retry(files::fileCalls.CreateNew, temporary.c_str());
  } while (handle == -EEXIST);
  if (handle < 0) return false;
  files::CloseHandle(handle);
  files::Retry(files::fileCalls.Remove, temporary.c_str());
  return true;
}

HighScoreTable InsertHighScore(const HighScoreEntry& entry) {
  AbandonHighScoreWrite();
  // Another game ending at the same time holds the lock for the moment of its own rewrite; one
  // that holds it longer is stopped or hung, and this game does not wait for ever on it.
  const int lock = files::TakeLock(ScoreLockFileName, [](int again) {
    const int waitedMs = (again - 1) * LockWaitStepMs;
    if (waitedMs == LockNoticeMs)
      platform::ErrorLine("binora: another game is writing the high scores; waiting");
    if (waitedMs >= LockGiveUpMs) return false;
    platform::WaitForOtherProgram(LockWaitStepMs);
    return true;
  });
  if (lock == -EWOULDBLOCK) {
    AbandonHighScoreWrite();
    RunTimeFailure(platform::exits::CannotWriteScores,
                   "binora: another game has held the high scores for ten seconds; this result is not kept");
  }
  if (lock < 0) FailScoreWrite(lock);
  scoreWrite.Lock = lock;
  // A game that ended (a crash, a kill) while it wrote the table left its temporary behind.
  files::RemoveStaleTemporaries(ScoreFileName, "new");
  // The table as it is now: another game may have written its result since this one's game over.
  HighScoreTable table = LoadHighScores();
  if (PlaceHighScore(table, entry) != 0) {
    const int r = files::WriteWholeFile(ScoreFileName, Encode(table), true);
    if (r < 0) FailScoreWrite(r);
  }
  AbandonHighScoreWrite();
  return table;
}

void AbandonHighScoreWrite() {
  files::ReleaseLock(scoreWrite.Lock);
  scoreWrite = ScoreWriteState{};
}

}  // namespace binora::scores
