// The installed high-score table: ten made-up players, from a long game down to a short first try.
#include "score_table.h"

#include <cstdio>
#include <string>

#include "check.h"
#include "glyph_font.h"

namespace datagen {

namespace {

struct Entry {
  const char* name;  // UTF-8, at most 8 characters as the name editor allows
  int points;
};

// Pairs are worth 200 to 800 points and the seconds left add a bonus, so these are scores of
// games ending from about level 2 to level 25.
constexpr Entry kTable[10] = {
    {"ΝΙΚΟΣ", 68420}, {"Maria", 52310}, {"ΕΛΕΝΗ", 41760}, {"Kostas", 33280}, {"ΔΗΜΗΤΡΑ", 25940},
    {"Petros", 19170}, {"ΣΟΦΙΑ", 13620}, {"Giorgos", 9340}, {"ΑΝΝΑ", 5880}, {"Manos", 3150},
};

constexpr std::uint8_t kFieldEnd = 1, kEndOfFile = 26;

}  // namespace

std::vector<std::uint8_t> ScoreFile(int offset) {
  Require(offset >= 0 && offset <= 255, "the score character offset is a byte");
  for (int code = 32; code <= 233; ++code) {
    const int b = (code + offset) & 0xFF;
    if (b == kFieldEnd || b == kEndOfFile) {
      std::fprintf(stderr,
                   "binora-datagen: warning: with the score offset %d a typed code %d would be stored as "
                   "byte %d and break the file\n",
                   offset, code, b);
      break;
    }
  }
  std::vector<std::uint8_t> out;
  int last = 1 << 30;
  auto field = [&](const std::string& text) {
    for (unsigned char c : text) {
      const std::uint8_t b = std::uint8_t((c + offset) & 0xFF);
      Require(b != kFieldEnd && b != kEndOfFile, "a score character would be stored as a field end or end of file");
      out.push_back(b);
    }
    out.push_back(kFieldEnd);
  };
  for (const Entry& e : kTable) {
    const std::string name = ToCp737(e.name);
    Require(name.size() <= 8, "a high-score name is at most 8 characters");
    Require(e.points < last, "the high-score table must be in descending order");
    last = e.points;
    field(name);
    field(std::to_string(e.points));
  }
  int ends = 0;
  for (auto b : out) ends += b == kFieldEnd;
  Require(ends == 20, "ten entries hold exactly twenty field ends");
  return out;
}

}  // namespace datagen
