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
// The rewrite holds an advisory lock on this file beside "score", so that two games ending at
// once each place their result into the table the other has left. The file stays, empty.
constexpr const char* ScoreLockFileName = "score.lock";

struct HighScoreEntry {
  GameText Name;
  std::int32_t Points = 0;
  bool operator==(const HighScoreEntry&) const = default;
};
using HighScoreTable = std::vector<HighScoreEntry>;

// The bytes of a score file as the loader reads them, from memory.
struct ScoreReader {
  std::string_view Pending;  // bytes not yet taken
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

// "score" missing or write-protected, not a regular file, damaged or of more than ten entries:
// FatalLoadError. Larger than the score file's bound (64 KiB): RunTimeFailure. A read error:
// RunTimeFailure with its error number.
HighScoreTable LoadHighScores();
// 1..10, or 0 for none. Places missing from a short table rank below every result.
int FindHighScorePlace(const HighScoreTable& table, std::int32_t result);
// Starts a new table; false when the lock file or a temporary beside "score" cannot be created
// (nothing is then written). The table "score" holds now is kept, to tell the new result from
// the old entries when the table is written.
bool OpenHighScoresForWriting();
// Appends one entry to the new table, in memory: nothing is locked or written while the player
// types a name.
void WriteHighScoreEntry(const HighScoreEntry& entry);
// Under the lock of "score.lock" (waited for up to ten seconds while another game holds it, with
// one line after the first; then exit code 75 and "score" as it was): reads "score" again and places each
// entry of the new table that was not in the table kept at the opening (the new result) into the table as it
// is now, by the place rule; one that no longer makes the table is left out, and an unchanged table is not
// written. The table goes to a new temporary, down to the disk, and is renamed over "score". A
// failure ends the program (RunTimeFailure with the error number) with "score" as it was.
void CloseHighScores();
// Drops a rewrite under way, leaving "score" as it was and no temporary. For the shut-down.
void AbandonHighScoreWrite();

}  // namespace binora
