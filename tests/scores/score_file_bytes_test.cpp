// A score file written out byte by byte from its format, read and written through the game's own
// file operations: every stored character code is the character plus 16, each field ends in a 1.
#include <gtest/gtest.h>

#include "tests/scores/scores_fixture.h"

namespace binora::test {
namespace {

// Ten entries, each a name and its points, every field ended by a 1. Among them a Greek name
// (code page 737: Α 0x80, Ω 0x97, ω 0xE0), an empty name, a blank and a minus in a name, a zero,
// a negative result, and the largest and smallest results of 32 bits. Digits are 0x40..0x49.
const std::string kFile =
    "\x55\x86\x71\x01"                                  // "Eva" (E 0x45, v 0x76, a 0x61)
    "\x41\x42\x40\x40\x01"                              // 1200
    "\x90\xA7\x01"                                      // "ΑΩ"
    "\x49\x49\x49\x01"                                  // 999
    "\x01"                                              // ""
    "\x45\x40\x01"                                      // 50
    "\x30\x3D\x01"                                      // " -" (blank 0x20, minus 0x2D)
    "\x40\x01"                                          // 0
    "\x6A\x01"                                          // "Z" (0x5A)
    "\x3D\x45\x01"                                      // -5
    "\x58\x58\x58\x58\x58\x58\x58\x58\x01"              // "HHHHHHHH" (H 0x48)
    "\x42\x41\x44\x47\x44\x48\x43\x46\x44\x47\x01"      // 2147483647
    "\x71\x01"                                          // "a"
    "\x3D\x42\x41\x44\x47\x44\x48\x43\x46\x44\x48\x01"  // -2147483648
    "\x7E\x7F\x80\x01"                                  // "nop" (n 0x6E, o 0x6F, p 0x70)
    "\x49\x01"                                          // 9
    "\x6F\x01"                                          // "_" (0x5F)
    "\x41\x01"                                          // 1
    "\xF0\x01"                                          // "ω"
    "\x40\x01";                                         // 0

HighScoreTable Expected() {
  return {{"Eva", 1200},           {GameText("ΑΩ"_cp), 999}, {"", 50},   {" -", 0}, {"Z", -5},
          {"HHHHHHHH", INT32_MAX}, {"a", INT32_MIN},         {"nop", 9}, {"_", 1},  {GameText("ω"_cp), 0}};
}

class ScoreFileBytesTest : public ScoresTest {};

TEST_F(ScoreFileBytesTest, TheFileReadsAsItsTenEntries) {
  WriteScore(kFile);
  const HighScoreTable table = LoadHighScores(), expected = Expected();
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Name, expected[i].Name) << "place " << i + 1;
    EXPECT_EQ(table[i].Points, expected[i].Points) << "place " << i + 1;
  }
}

TEST_F(ScoreFileBytesTest, TheTenEntriesWriteTheFileByteForByte) {
  WriteScore("");
  ASSERT_TRUE(OpenHighScoresForWriting());
  for (const auto& entry : Expected()) WriteHighScoreEntry(entry);
  CloseHighScores();
  EXPECT_EQ(ReadScore(), kFile);
}

}  // namespace
}  // namespace binora::test
