// The installed high-score table: ten made-up players, from a long game down to a short first try.
#include "score_table.h"

#include <string>

#include "check.h"
#include "glyph_font.h"
#include "scores/high_score_file.h"

namespace datagen {

namespace {

struct Entry {
  const char* name;  // UTF-8
  int points;
};

// Pairs are worth 200 to 800 points and the seconds left add a bonus, so these are scores of
// games ending from about level 2 to level 25.
constexpr Entry kTable[binora::scores::HighScoreCount] = {
    {"ΝΙΚΟΣ", 68420},  {"Maria", 52310}, {"ΕΛΕΝΗ", 41760},  {"Kostas", 33280}, {"ΔΗΜΗΤΡΑ", 25940},
    {"Petros", 19170}, {"ΣΟΦΙΑ", 13620}, {"Giorgos", 9340}, {"ΑΝΝΑ", 5880},    {"Manos", 3150},
};

}  // namespace

std::vector<std::uint8_t> ScoreFile() {
  using binora::scores::ScoreCharOffset, binora::scores::ScoreFieldEnd, binora::scores::ScoreEndOfFile;
  // Every code a player can type must survive the offset, or a typed name would end its field.
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    const int b = (code + ScoreCharOffset) & 0xFF;
    Require(b != ScoreFieldEnd && b != ScoreEndOfFile,
            "the score offset turns code " + std::to_string(code) + " into a field end or end of file");
  }
  std::string bytes;
  int last = 1 << 30;
  for (const Entry& e : kTable) {
    const std::string name = ToCp737(e.name);
    Require(name.size() <= std::size_t(binora::scores::NameLengthMax),
            "a high-score name is at most 8 characters");
    Require(e.points < last, "the high-score table must be in descending order");
    last = e.points;
    bytes += binora::scores::EncodeHighScoreEntry({name, e.points});
  }
  return {bytes.begin(), bytes.end()};
}

}  // namespace datagen
