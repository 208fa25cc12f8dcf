// The high-score file "score": its byte format, loading, the place rule and the rewrite.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/cp737.h"

namespace binora {

constexpr int HighScoreCount = 10;
constexpr int NameLengthMax = 8;
constexpr std::uint8_t ScoreFieldEnd = 1;
// Reading stops at this byte where an entry would begin.
constexpr std::uint8_t ScoreEndOfFile = 26;
// Added to every stored character code, modulo 256. Codes 32..233 then land on 48..249, clear of
// the field end 1 and the end-of-file byte 26. The data generator reads this line.
constexpr std::uint8_t ScoreCharOffset = 0x10;
constexpr std::size_t ScoreFieldMax = 255;

constexpr const char* ScoreFileName = "score";
// The new table is written here and renamed over "score" once it is whole on the disk, so
// that however the program ends, "score" holds the old table or the new one.
constexpr const char* ScoreNewFileName = "score.new";

struct HighScoreEntry {
  GameText Name;
  std::int32_t Points = 0;
  bool operator==(const HighScoreEntry&) const = default;
};
using HighScoreTable = std::vector<HighScoreEntry>;

// Every file operation of the high scores goes through here, so that a test can make one fail.
// Each returns a negative error number (-errno) on failure.
struct ScoreFileIo {
  int (*OpenForReading)(const char* name);                             // a handle >= 0
  int (*CreateForWriting)(const char* name);                           // created or emptied
  std::ptrdiff_t (*Read)(int handle, void* bytes, std::size_t count);  // 0 at the end
  std::ptrdiff_t (*Write)(int handle, const void* bytes, std::size_t count);
  int (*Flush)(int handle);  // down to the disk
  int (*Close)(int handle);
  int (*Replace)(const char* from, const char* to);  // atomic rename
  int (*Remove)(const char* name);
};
// The operating system's files.
ScoreFileIo SystemScoreFileIo();
extern ScoreFileIo scoreFileIo;

// The bytes of a score file as the loader reads them: through scoreFileIo, or from memory.
struct ScoreReader {
  int handle = -1;           // -1: memory only
  std::string_view pending;  // bytes read but not yet taken
  std::array<char, 512> buffer{};
  // The next byte without taking it, or -1 at the end.
  int Peek();
  int Next();
};

// Bytes up to the field end (taken, not stored), each less ScoreCharOffset; more than 255
// characters are read and dropped. Empty when the file ends before the field end.
std::optional<GameText> ReadScoreField(ScoreReader& reader);

enum class ScoreFileDamage { None, EndsInsideEntry, TooManyEntries };
// The entries of the file, the end tested only where an entry would begin (no byte or a 26).
ScoreFileDamage ReadHighScores(ScoreReader& reader, HighScoreTable& table);
ScoreFileDamage DecodeHighScores(std::string_view bytes, HighScoreTable& table);

// Leading blanks, one + or -, decimal digits or "$" and hexadecimal ones; anything else, an
// empty text or a value outside 32 bits reads as 0.
std::int32_t ReadPointsText(std::string_view text);
// The shortest decimal form, "-" before a negative value.
GameText PointsText(std::int32_t points);
// The stored bytes of one entry: name, 1, points, 1.
std::string EncodeHighScoreEntry(const HighScoreEntry& entry);

// "score" missing or write-protected, damaged or of more than ten entries: FatalLoadError.
// A read error: RunTimeFailure with its error number.
HighScoreTable LoadHighScores();
// 1..10, or 0 for none. Places missing from a short table rank below every result.
int FindHighScorePlace(const HighScoreTable& table, std::int32_t result);
// Starts a new table; false when "score.new" cannot be created (nothing is then written).
bool OpenHighScoresForWriting();
// Appends one entry to the new table.
void WriteHighScoreEntry(const HighScoreEntry& entry);
// Writes the new table to "score.new", down to the disk, and renames it over "score". A failure
// ends the program (RunTimeFailure with the error number) with "score" as it was.
void CloseHighScores();
// Drops a rewrite under way, leaving "score" as it was and no "score.new". For the shut-down.
void AbandonHighScoreWrite();

}  // namespace binora
