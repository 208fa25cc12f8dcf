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

namespace binora::scores {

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
  gfx::GameText Name;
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
std::optional<gfx::GameText> ReadScoreField(ScoreReader& reader);

enum class ScoreFileDamage { None, EndsInsideEntry, TooManyEntries };
// The entries of the file, the end tested only where an entry would begin (no byte or a 26).
ScoreFileDamage ReadHighScores(ScoreReader& reader, HighScoreTable& table);
ScoreFileDamage DecodeHighScores(std::string_view bytes, HighScoreTable& table);

// Leading blanks, one + or -, decimal digits or "$" and hexadecimal ones; anything else, an
// empty text or a value outside 32 bits reads as 0.
std::int32_t ReadPointsText(std::string_view text);
// The shortest decimal form, "-" before a negative value.
gfx::GameText PointsText(std::int32_t points);
// The stored bytes of one entry: name, 1, points, 1.
std::string EncodeHighScoreEntry(const HighScoreEntry& entry);

// "score" missing or write-protected, not a regular file, damaged or of more than ten entries:
// FatalLoadError. Larger than the score file's bound (64 KiB): RunTimeFailure. A read error:
// RunTimeFailure with its error number.
HighScoreTable LoadHighScores();
// 1..10, or 0 for none. Places missing from a short table rank below every result.
int FindHighScorePlace(const HighScoreTable& table, std::int32_t result);
// The place rule: the entry goes in at FindHighScorePlace, the entries from there on move down one
// and the table keeps at most ten. Returns the place taken, or 0 with the table as it was. The
// game's rewrite and the browser's merge of two tabs' tables both place results through here.
int PlaceHighScore(HighScoreTable& table, HighScoreEntry entry);
// Whether the table can be rewritten: the lock file and a temporary beside "score" can be created.
// Asked before the name prompt, whose failure page is the one file failure the game shows the
// player; nothing is locked or written while the player types.
bool CanWriteHighScores();
// One result into the table. Under the lock of "score.lock" (waited for up to ten seconds while
// another game holds it, with one line after the first; then exit code 75 and "score" as it was):
// reads "score" again, so that a result another game wrote meanwhile stays, places the entry by
// the place rule and, when it takes a place, writes the table to a new temporary, down to the
// disk, renamed over "score". An entry that no longer makes the table writes nothing. Returns the
// table "score" holds afterwards. A failure ends the program (RunTimeFailure with the error
// number) with "score" as it was.
HighScoreTable InsertHighScore(const HighScoreEntry& entry);
// Lets go of the lock of a rewrite under way, for a way out inside InsertHighScore: "score" stays
// as it was and no temporary is left. For the shut-down.
void AbandonHighScoreWrite();

}  // namespace binora::scores
