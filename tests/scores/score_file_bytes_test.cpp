// A score file written out byte by byte from its format, read and written through the game's own
// file operations: every stored character code is the character plus 16, each field ends in a 1.
#include <gtest/gtest.h>

#include "tests/scores/scores_fixture.h"

namespace binora::test {
namespace {

using std::string_view_literals::operator""sv;

struct Stored {
  std::string_view bytes;  // name, 1, points, 1
  HighScoreEntry entry;
};

// A table of ten in order of places, among them a Greek name (code page 737: Α 0x80, Ω 0x97,
// ω 0xE0), an empty name, a blank and a minus in a name, a zero, a negative result, and the largest
// and smallest results of 32 bits. Digits 0x30..0x39 are stored as 0x40..0x49.
const Stored kTable[] = {
    {"\x58\x58\x58\x58\x58\x58\x58\x58\x01"
     "\x42\x41\x44\x47\x44\x48\x43\x46\x44\x47\x01"sv,
     {"HHHHHHHH", INT32_MAX}},                                  // H 0x48
    {"\x55\x86\x71\x01\x41\x42\x40\x40\x01"sv, {"Eva", 1200}},  // E 0x45, v 0x76, a 0x61
    {"\x90\xA7\x01\x49\x49\x49\x01"sv, {GameText("ΑΩ"_cp), 999}},
    {"\x01\x45\x40\x01"sv, {"", 50}},
    {"\x7E\x7F\x80\x01\x49\x01"sv, {"nop", 9}},  // n 0x6E, o 0x6F, p 0x70
    {"\x6F\x01\x41\x01"sv, {"_", 1}},            // _ 0x5F
    {"\x30\x3D\x01\x40\x01"sv, {" -", 0}},       // blank 0x20, minus 0x2D
    {"\xF0\x01\x40\x01"sv, {GameText("ω"_cp), 0}},
    {"\x6A\x01\x3D\x45\x01"sv, {"Z", -5}},  // Z 0x5A
    {"\x71\x01\x3D\x42\x41\x44\x47\x44\x48\x43\x46\x44\x48\x01"sv, {"a", INT32_MIN}},
};

std::string FileOf(std::initializer_list<std::size_t> places) {
  std::string bytes;
  for (std::size_t p : places) bytes += kTable[p].bytes;
  return bytes;
}
const std::string kFile = FileOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});

class ScoreFileBytesTest : public ScoresTest {};

TEST_F(ScoreFileBytesTest, TheFileReadsAsItsTenEntries) {
  WriteScore(kFile);
  const HighScoreTable table = LoadHighScores();
  ASSERT_EQ(table.size(), std::size(kTable));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Name, kTable[i].entry.Name) << "place " << i + 1;
    EXPECT_EQ(table[i].Points, kTable[i].entry.Points) << "place " << i + 1;
  }
}

TEST_F(ScoreFileBytesTest, ANewSecondPlaceWritesTheFileByteForByte) {
  // The table before Eva's result: the other nine, and below them a tenth that drops out ("Q",
  // Q 0x51, with the lowest result again).
  WriteScore(FileOf({0, 2, 3, 4, 5, 6, 7, 8, 9}) +
             "\x61\x01\x3D\x42\x41\x44\x47\x44\x48\x43\x46\x44\x48\x01");
  ASSERT_TRUE(CanWriteHighScores());
  InsertHighScore(kTable[1].entry);
  EXPECT_EQ(ReadScore(), kFile);
}

}  // namespace
}  // namespace binora::test
