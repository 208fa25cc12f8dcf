// The score file: its bytes, the loader's end rules, the points text, the place rule, and the
// rewrite that leaves the old table whole whatever fails.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scores/scores_fixture.h"

namespace binora::test {
namespace {

// --- Bytes --------------------------------------------------------------------------------

TEST(ScoreBytes, NoStoredCodeBecomesAFieldEndOrTheEndOfFileByte) {
  // Each glyph code in turn becomes a one-character name, so bytes[0] is that character after the
  // shift. The cast to an unsigned byte matters where char is signed, since codes above 127 would
  // otherwise compare as negative numbers. Decoding afterwards shows that the shift can be undone
  // for the whole range.
  for (int c = FirstGlyphCode; c < FirstGlyphCode + GlyphCount; ++c) {
    const std::string bytes = EncodeHighScoreEntry({GameText(1, char(c)), 0});
    EXPECT_NE(std::uint8_t(bytes[0]), ScoreFieldEnd) << c;
    EXPECT_NE(std::uint8_t(bytes[0]), ScoreEndOfFile) << c;
    HighScoreTable back;
    ASSERT_EQ(DecodeHighScores(bytes, back), ScoreFileDamage::None) << c;
    EXPECT_EQ(back, (HighScoreTable{{GameText(1, char(c)), 0}})) << c;
  }
}

TEST(ScoreBytes, AnEntryIsItsShiftedCharactersEachFieldEndedByOne) {
  const std::uint8_t o = ScoreCharOffset;
  EXPECT_EQ(EncodeHighScoreEntry({"Ab", -305}),
            (std::string{char('A' + o), char('b' + o), 1, char('-' + o), char('3' + o), char('0' + o),
                         char('5' + o), 1}));
  // An empty name still writes its field end, so the smallest entry is three bytes: the end of the
  // name, a shifted 0 and the end of the points.
  EXPECT_EQ(EncodeHighScoreEntry({"", 0}), (std::string{1, char('0' + o), 1}));
}

TEST(ScoreBytes, AFullTableHasTwentyFieldEndsNoEndOfFileByteAndReadsBack) {
  // The rows mix Greek, empty and full-length names with both ends of the 32-bit range, and they
  // are not sorted by the codec: what goes in must come back in the same order.
  const HighScoreTable table = {{GameText("ΝΙΚΟΣ"_cp), INT32_MAX},
                                {"abcdefgh", 250000},
                                {"", 99999},
                                {GameText("ώ Α~"_cp), 1000},
                                {"x", 10},
                                {GameText("Μαρία"_cp), 0},
                                {"-", -1},
                                {"0123", -70},
                                {"Q", -2000000},
                                {"end", INT32_MIN}};
  const std::string bytes = EncodeTable(table);
  // Ten entries of two fields each make twenty ends. A higher count would mean that a shifted
  // character had collided with the field end.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x01'), 20);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x1A'), 0);
  std::size_t length = 0;
  // Each entry takes its name, its points text and two field ends, with no header, padding or
  // closing byte. "x" with 10 points, for example, takes 1 + 2 + 2 = 5 bytes.
  for (const auto& e : table) length += e.Name.size() + PointsText(e.Points).size() + 2;
  EXPECT_EQ(bytes.size(), length);
  HighScoreTable back;
  EXPECT_EQ(DecodeHighScores(bytes, back), ScoreFileDamage::None);
  EXPECT_EQ(back, table);
}

TEST(ScoreBytes, TheEndIsTestedOnlyWhereAnEntryBegins) {
  const std::string ten = EncodeTable(Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  const std::string three = EncodeTable(Named({3, 2, 1}));
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t entries;
    ScoreFileDamage damage;
  };
  // After ten entries the data must stop or go on with a 26; one more byte of another kind is
  // damage. Whole entries read before the damage stay in the table: cutting the last byte of ten
  // removes just the final field end, so the tenth entry is lost and nine remain. A name with its
  // end but no points is likewise an unfinished entry and is not counted.
  const Case cases[] = {
      {"empty", "", 0, ScoreFileDamage::None},
      {"ten", ten, 10, ScoreFileDamage::None},
      {"ten and a 26", ten + "\x1A", 10, ScoreFileDamage::None},
      {"nothing after the 26 counts", three + "\x1A" + "garbage", 3, ScoreFileDamage::None},
      {"ten and one more byte", ten + "x", 10, ScoreFileDamage::TooManyEntries},
      {"ten and a field end", ten + "\x01", 10, ScoreFileDamage::TooManyEntries},
      {"cut inside the last points", ten.substr(0, ten.size() - 1), 9, ScoreFileDamage::EndsInsideEntry},
      {"cut after a name", three + "\x51\x01", 3, ScoreFileDamage::EndsInsideEntry},
      {"a name never ended", three + "\x51\x52", 3, ScoreFileDamage::EndsInsideEntry},
      // Inside an entry a 26 is a character like any other.
      {"26 inside a name", std::string("\x51\x1A\x01\x40\x01"), 1, ScoreFileDamage::None},
  };
  for (const Case& c : cases) {
    HighScoreTable table;
    EXPECT_EQ(DecodeHighScores(c.bytes, table), c.damage) << c.what;
    EXPECT_EQ(table.size(), c.entries) << c.what;
  }
  HighScoreTable table;
  DecodeHighScores("\x51\x1A\x01\x40\x01", table);
  // The 26 inside the name is shifted back like its neighbours, so the decoded name has two
  // characters.
  EXPECT_EQ(table[0].Name, (GameText{char(0x51 - ScoreCharOffset), char(26 - ScoreCharOffset)}));
}

TEST(ScoreBytes, AFieldKeeps255CharactersAndDropsTheRestUpToItsEnd) {
  // The points after the overlong name show that the 45 surplus characters are consumed and not
  // taken for the next field: the first entry still has 5 points and the second is read from its
  // proper start.
  const std::string bytes = EncodeTable({{std::string(300, 'n'), 5}, {"b", 7}});
  HighScoreTable table;
  ASSERT_EQ(DecodeHighScores(bytes, table), ScoreFileDamage::None);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].Name, std::string(255, 'n'));
  EXPECT_EQ(table[0].Points, 5);
  EXPECT_EQ(table[1], (HighScoreEntry{"b", 7}));
}

// --- The points text -------------------------------------------------------------------------

TEST(PointsText, ReadsSignedDecimalAndDollarHexOtherwiseZero) {
  // Blanks may come before the number but not after it, and one sign may stand directly before the
  // digits or the dollar. The range applies to the signed result, not the bit pattern: $80000000
  // is one too large and gives 0, while -$80000000 is exactly INT32_MIN. Failure and a genuine
  // zero look the same to the caller.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"123", 123},
      {"007", 7},
      {"  42", 42},
      {"\t 9", 9},
      {"+5", 5},
      {"-5", -5},
      {" -12", -12},
      {"$1F", 31},
      {"$ff", 255},
      {"-$10", -16},
      {"+$a", 10},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"-$80000000", INT32_MIN},
      // Not numbers, or not 32-bit ones.
      {"", 0},
      {" ", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"--5", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"42 ", 0},
      {"12a", 0},
      {"1.5", 0},
      {"1e3", 0},
      {"$G", 0},
      {"1F", 0},
      {"0x10", 0},
      {"5$", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$80000000", 0},
      {"99999999999999999999999", 0},
      {"\x1A", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadPointsText(c.text), c.value) << '"' << c.text << '"';
}

TEST(PointsText, TheWrittenFormIsTheShortestAndReadsBack) {
  // INT32_MIN is included because its magnitude does not fit in a 32-bit signed integer, so making
  // the digits by plain negation would overflow.
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-1, "-1"},
               {49900, "49900"},
               {-305, "-305"},
               {INT32_MAX, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PointsText(c.value), c.text);
    EXPECT_EQ(ReadPointsText(c.text), c.value);
  }
}

// --- The place rule ---------------------------------------------------------------------------

TEST(HighScorePlace, FirstPlaceTheResultBeatsEqualsGoBelow) {
  // The place is that of the first entry, from the top, that is lower than the result, even when
  // the table is not sorted. In the unordered table a result of 400 passes 500 and stops at 300,
  // place 2; a result of 300 passes its equal and 900 and stops at 100, place 4.
  const HighScoreTable ordered = Named({1000, 900, 900, 800, 700, 600, 500, 400, 300, 200});
  const HighScoreTable unordered = Named({500, 300, 900, 100, 700, 50, 800, 60, 40, 30});
  const HighScoreTable aroundZero = Named({5, 4, 3, 2, 1, 0, 0, -1, -2, -3});
  const struct {
    const char* what;
    const HighScoreTable& table;
    std::int32_t result;
    // Counted from 1; 0 means that the result does not enter the table.
    int place;
  } cases[] = {
      {"above all", ordered, 1001, 1},
      {"equal to the first", ordered, 1000, 2},
      {"below both equal ones", ordered, 900, 4},
      {"between", ordered, 901, 2},
      {"beats only the tenth", ordered, 201, 10},
      {"equal to the tenth", ordered, 200, 0},
      {"below all", ordered, INT32_MIN, 0},
      {"before the first lower one", unordered, 400, 2},
      {"the first lower one is far down", unordered, 300, 4},
      {"lower than a later entry", unordered, 35, 10},
      {"above every entry", unordered, 950, 1},
      {"signed: -1 is below 0", aroundZero, -1, 9},
      {"signed: -4 is below all", aroundZero, -4, 0},
      {"signed: 0 goes below the zeros", aroundZero, 0, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(FindHighScorePlace(c.table, c.result), c.place) << c.what;
}

TEST(HighScorePlace, AShortTableHasRoomBelowItsLastEntry) {
  // When no entry is lower, a table of fewer than ten gives the place after its last entry, so
  // even INT32_MIN gets in. Nine entries and a result of 0 give place 10, the last one available.
  EXPECT_EQ(FindHighScorePlace({}, INT32_MIN), 1);
  EXPECT_EQ(FindHighScorePlace(Named({5, 3}), 4), 2);
  EXPECT_EQ(FindHighScorePlace(Named({5, 3}), 3), 3);
  EXPECT_EQ(FindHighScorePlace(Named({5, 3}), INT32_MIN), 3);
  EXPECT_EQ(FindHighScorePlace(Named({9, 8, 7, 6, 5, 4, 3, 2, 1}), 0), 10);
}

TEST(HighScorePlace, TheEntryGoesInThereTheRestMovesDownAndTheTenthDropsOut) {
  const HighScoreEntry n{"N", 5};
  const struct {
    const char* what;
    HighScoreTable before;
    int place;
    HighScoreTable after;
  } cases[] = {
      {"place 1 of a full table",
       Named({9, 8, 7, 6, 4, 4, 3, 2, 1, 0}),
       5,
       {{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, n, {"E", 4}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 1}}},
      {"below the equal ones", Named({9, 5, 5, 1}), 4, {{"A", 9}, {"B", 5}, {"C", 5}, n, {"D", 1}}},
      {"the tenth place, the old tenth out",
       Named({9, 9, 9, 9, 9, 9, 9, 9, 9, 4}),
       10,
       {{"A", 9}, {"B", 9}, {"C", 9}, {"D", 9}, {"E", 9}, {"F", 9}, {"G", 9}, {"H", 9}, {"I", 9}, n}},
      {"out of order: before the first lower one", Named({3, 9, 1}), 1, {n, {"A", 3}, {"B", 9}, {"C", 1}}},
      {"a short table grows at its end", Named({9, 6}), 3, {{"A", 9}, {"B", 6}, n}},
      {"an empty table", {}, 1, {n}},
      {"no place: the table as it was", Named({9, 9, 9, 9, 9, 9, 9, 9, 9, 5}), 0,
       Named({9, 9, 9, 9, 9, 9, 9, 9, 9, 5})},
  };
  for (const auto& c : cases) {
    HighScoreTable table = c.before;
    EXPECT_EQ(PlaceHighScore(table, n), c.place) << c.what;
    EXPECT_EQ(table, c.after) << c.what;
  }
}

// --- Loading and the rewrite -----------------------------------------------------------------

class ScoreFileTest : public ScoresTest {};

TEST_F(ScoreFileTest, TheTableIsWrittenWholeInOneInsertAndReturned) {
  const HighScoreTable before = Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  // A new result at place 1, the old tenth entry dropped: the table the game writes.
  HighScoreTable after = Named({10, 9, 8, 7, 6, 5, 4, 3, 2});
  after.insert(after.begin(), {"K", 11});
  WriteScore(EncodeTable(before));
  // The question before the name prompt writes nothing and leaves nothing behind.
  ASSERT_TRUE(CanWriteHighScores());
  EXPECT_EQ(ReadScore(), EncodeTable(before));
  EXPECT_TRUE(NoTemporaries());
  EXPECT_EQ(InsertHighScore({"K", 11}), after);
  EXPECT_EQ(ReadScore(), EncodeTable(after));
  EXPECT_TRUE(NoTemporaries());
  // A result that makes no place leaves the file as it was, not even rewritten.
  const auto written = std::filesystem::last_write_time(dir_ / ScoreFileName);
  std::filesystem::last_write_time(dir_ / ScoreFileName, written - std::chrono::hours(1));
  EXPECT_EQ(InsertHighScore({"L", 2}), after);
  EXPECT_EQ(std::filesystem::last_write_time(dir_ / ScoreFileName), written - std::chrono::hours(1));
  EXPECT_EQ(ReadScore(), EncodeTable(after));
}

TEST_F(ScoreFileTest, ALinkAtATemporarysNameIsNeverWrittenThrough) {
  WriteScore(EncodeTable(Named({3, 2, 1})));
  // A link planted at the name of each of the first three temporaries, just before it is made:
  // the link is passed over, never written through.
  dir_.Write("victim", "kept");
  static int planted;
  planted = 0;
  platform::files::fileCalls.CreateNew = [](const char* name) {
    if (planted++ < 3) std::filesystem::create_symlink("victim", name);
    return platform::files::SystemFileCalls().CreateNew(name);
  };
  ASSERT_TRUE(CanWriteHighScores());
  InsertHighScore({"new", 4});
  EXPECT_GE(planted, 4);
  EXPECT_EQ(ReadScore(), EncodeTable({{"new", 4}, {"A", 3}, {"B", 2}, {"C", 1}}));
  EXPECT_EQ(dir_.Read("victim"), "kept");
}

TEST_F(ScoreFileTest, TheNewResultIsPlacedIntoTheTableAsItIsWhenWritten) {
  // Another game writes its result while this one's player types a name.
  const HighScoreEntry six{"6", 6}, three{"3", 3};
  const struct {
    const char* what;
    HighScoreTable before, meanwhile;
    HighScoreEntry result;
    HighScoreTable after;
  } cases[] = {
      {"both kept",
       Named({9, 5, 1}),
       Named({9, 7, 5, 1}),
       six,
       {{"A", 9}, {"B", 7}, six, {"C", 5}, {"D", 1}}},
      {"the other's equal result stays above",
       Named({9, 5, 1}),
       Named({9, 6, 5, 1}),
       six,
       {{"A", 9}, {"B", 6}, six, {"C", 5}, {"D", 1}}},
      {"the table is full now",
       Named({10, 9, 8, 7, 6, 5, 4, 3, 2}),
       Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 2}),
       three,
       {{"A", 10}, {"B", 9}, {"C", 8}, {"D", 7}, {"E", 6}, {"F", 5}, {"G", 4}, {"H", 3}, three, {"I", 2}}},
      {"no longer makes the table", Named({10, 9, 8, 7, 6, 5, 4, 3, 2}),
       Named({20, 19, 18, 17, 16, 15, 14, 13, 12, 11}), three,
       Named({20, 19, 18, 17, 16, 15, 14, 13, 12, 11})},
      // The same name and points as an entry already there is one more result, not that entry.
      {"a result equal to an entry in name and points",
       Named({9, 5, 1}),
       Named({9, 5, 1}),
       {"B", 5},
       {{"A", 9}, {"B", 5}, {"B", 5}, {"C", 1}}},
  };
  for (const auto& c : cases) {
    WriteScore(EncodeTable(c.before));
    ASSERT_GT(FindHighScorePlace(LoadHighScores(), c.result.Points), 0) << c.what;
    ASSERT_TRUE(CanWriteHighScores());
    WriteScore(EncodeTable(c.meanwhile));
    EXPECT_EQ(InsertHighScore(c.result), c.after) << c.what;
    EXPECT_EQ(ReadScore(), EncodeTable(c.after)) << c.what;
    EXPECT_TRUE(NoTemporaries()) << c.what;
  }
}

TEST_F(ScoreFileTest, ALockFileThatCannotBeMadeIsReportedNotFatal) {
  const std::string old = EncodeTable(Named({3, 2, 1}));
  WriteScore(old);
  std::filesystem::create_directory(dir_ / ScoreLockFileName);
  EXPECT_FALSE(CanWriteHighScores());
  EXPECT_EQ(ReadScore(), old);
}

// The operating system's files, with one operation failing.
enum class Failing { None, Read, Write, Flush, Close, Replace };
// These are globals because the replacement calls are lambdas without captures. They are read at
// each call, so a test may set them before or after installing the calls.
Failing g_failing = Failing::None;
// Held as a positive errno value; the file calls report failure by returning it negated.
int g_error = 0;
int g_writes = 0;  // writes that go through before the failing one

platform::files::FileCalls FailingCalls() {
  using platform::files::SystemFileCalls;
  // Starts from the real calls and replaces five of them, so that whatever is not replaced still
  // reaches the system.
  platform::files::FileCalls io = SystemFileCalls();
  io.Read = [](int h, void* b, std::size_t n) -> std::ptrdiff_t {
    return g_failing == Failing::Read ? -g_error : SystemFileCalls().Read(h, b, n);
  };
  // Short writes, so that a failure can come with part of the table on the disk.
  io.Write = [](int h, const void* b, std::size_t n) -> std::ptrdiff_t {
    // The countdown runs just when Write is the chosen operation. With 4, four writes go through
    // and the fifth fails, as does each one after it, so a retry would not get past the error.
    if (g_failing == Failing::Write && g_writes-- <= 0) return -g_error;
    // Passing on at most 5 bytes also makes the caller carry on after a short write: one that took
    // the first return for the whole would lose the rest of the table.
    return SystemFileCalls().Write(h, b, std::min<std::size_t>(n, 5));
  };
  io.Flush = [](int h) { return g_failing == Failing::Flush ? -g_error : SystemFileCalls().Flush(h); };
  // Only the temporary's close fails: it is the one file of the rewrite that was written.
  io.Close = [](int h) {
    // The access mode has to be read before the close, because the descriptor means nothing
    // afterwards. A descriptor opened for reading, or for both reading and writing, does not count
    // as written.
    const bool written = fcntl(h, F_GETFL) >= 0 && (fcntl(h, F_GETFL) & O_ACCMODE) == O_WRONLY;
    // The file is really closed even when a failure is reported, so the simulated error leaks no
    // descriptor.
    int r = SystemFileCalls().Close(h);
    return g_failing == Failing::Close && written ? -g_error : r;
  };
  io.Replace = [](const char* a, const char* b) {
    // On failure the real replacement is not carried out, so both names stay as they were and
    // removing the temporary is left to the code under test.
    return g_failing == Failing::Replace ? -g_error : SystemFileCalls().Replace(a, b);
  };
  return io;
}

void Insert(const HighScoreEntry& entry) {
  if (CanWriteHighScores()) InsertHighScore(entry);
}

TEST_F(ScoreFileTest, AFailedWriteEndsTheProgramWithItsErrorNumberAndTheOldTableIntact) {
  const std::string old = EncodeTable(Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  const struct {
    Failing op;
    int error;
    int writesFirst;
  } cases[] = {
      // The new table is 42 bytes, nine writes of at most 5: the last write fails in the third case.
      {Failing::Write, ENOSPC, 0}, {Failing::Write, ENOSPC, 4}, {Failing::Write, EDQUOT, 8},
      {Failing::Flush, EIO, 0},    {Failing::Close, EIO, 0},    {Failing::Replace, EACCES, 0},
  };
  for (const auto& c : cases) {
    WriteScore(old);
    g_failing = c.op;
    g_error = c.error;
    g_writes = c.writesFirst;
    platform::files::fileCalls = FailingCalls();
    EXPECT_EXIT(WAY_OUT(Insert({"K", 11})), ::testing::ExitedWithCode(c.error),
                "^binora: cannot write the score file: " + std::string(std::strerror(c.error)) + "\n$")
        << int(c.op) << " after " << c.writesFirst;
    EXPECT_EQ(ReadScore(), old);
    EXPECT_TRUE(NoTemporaries());
  }
}

TEST_F(ScoreFileTest, AReadErrorEndsTheProgramWithItsErrorNumber) {
  WriteScore(EncodeTable(Named({3, 2, 1})));
  // Set after the score file has been written, so the failure meets a file that exists and is
  // intact: the error number must come from the reading, not from a missing or damaged file.
  g_failing = Failing::Read;
  g_error = EIO;
  platform::files::fileCalls = FailingCalls();
  EXPECT_EXIT(WAY_OUT(LoadHighScores()), ::testing::ExitedWithCode(EIO),
              "^binora: cannot read the score file: ");
}

TEST_F(ScoreFileTest, AMissingOrDamagedFileIsAFatalLoadError) {
  // Kept in memory at first: the expectation that follows runs before anything is written and so
  // covers the missing file.
  const std::string ten = EncodeTable(Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The way out prints on standard output, which a death test cannot see; the exit code 0 and
  // the silence on standard error tell it from a run-time failure.
  EXPECT_EXIT(WAY_OUT(LoadHighScores()), ::testing::ExitedWithCode(0), "^$");
  // One file has a byte too many after its tenth entry. The other lacks the last two bytes, the
  // points digit and its field end, so the tenth entry has a name and no points.
  for (const std::string& bytes : {ten + "?", ten.substr(0, ten.size() - 2)}) {
    WriteScore(bytes);
    EXPECT_EXIT(WAY_OUT(LoadHighScores()), ::testing::ExitedWithCode(0), "^$");
  }
}

}  // namespace
}  // namespace binora::test
