// The table page, the game-over entry and the name editor, run in-process on scripted keys.
#include "scores/high_score_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "tests/scores/scores_fixture.h"

namespace binora::test {
namespace {

// The text as the solid-cell font draws it: set cells in the colour, spaces left as they were.
::testing::AssertionResult TextAt(int x, int y, std::uint8_t colour, std::string_view text,
                                  std::uint8_t (*background)(int y)) {
  // Checks every pixel of each 8 by 8 cell and stops at the first wrong one, naming its cell and
  // position. One byte is one cell, so Greek text has to be passed in the game's code page, not as
  // UTF-8. The background is a function of the row because the table page changes colour down the
  // screen.
  for (std::size_t c = 0; c < text.size(); ++c)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        const int px = x + 8 * int(c) + i, py = y + j;
        const std::uint8_t want = text[c] == ' ' ? background(py) : colour;
        if (At(px, py) != want)
          return ::testing::AssertionFailure()
                 << "cell " << c << " of \"" << cp737::ToUtf8(text) << "\" at (" << px << ", " << py
                 << ") is " << int(At(px, py)) << ", not " << int(want);
      }
  return ::testing::AssertionSuccess();
}

std::uint8_t Field(int) { return 247; }
std::uint8_t White(int) { return 255; }
// The colour goes up by one every 8 rows and stops at 200: row 16 gives 182, row 160 gives 200,
// and row 168, which would give 201, is held at 200.
std::uint8_t Band(int y) { return static_cast<std::uint8_t>(180 + std::min(y / 8, 20)); }

// --- ReadName ---------------------------------------------------------------------------------

class ReadNameTest : public ScoresTest {};

TEST_F(ReadNameTest, TypesUpToEightGlyphsBackspacesAndEndsOnEnter) {
  const struct {
    const char* what;
    const char* keys;  // script lines at time 0
    GameText name;
  } cases[] = {
      {"plain", "type Bob\nkey enter", "Bob"},
      {"Enter first", "key enter", ""},
      {"a ninth character", "type abcdefghi\nkey enter", "abcdefgh"},
      {"typing again after a backspace at eight", "type abcdefgh\nkey backspace\ntype yz\nkey enter",
       "abcdefgy"},
      {"backspace at the start",
       "key backspace\ntype ab\nkey backspace\nkey backspace\nkey backspace\ntype c\n"
       "key enter",
       "c"},
      {"codes without a glyph and a click",
       "key esc\nkey tab\ntype \xCE\x86\xC2\xA0\nclick 150 100\ntype a\n"
       "key enter",
       "a"},
      {"the first and last glyphs", "key space\ntype \xCF\x8E\nkey enter", GameText{' ', char(233)}},
      // A key without a character arrives as 0 and its scan code; the code is typed.
      {"Down and F1", "key down\nkey f1\nkey enter", "P;"},
      {"Greek, after a capital without a glyph", "type Άννα\nkey enter", GameText("ννα"_cp)},
  };
  for (const auto& c : cases) {
    std::string script;
    for (std::string_view rest = c.keys; !rest.empty();) {
      const auto nl = rest.find('\n');
      script += "0 " + std::string(rest.substr(0, nl)) + "\n";
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    }
    Script(script);
    FillBox(120, 96, 184, 104, 247);
    EXPECT_EQ(ReadName(120, 96, 1, 247), c.name) << c.what;
    // Typed cells in the text colour, rubbed-out and untouched ones in the field colour.
    GameText shown = c.name + std::string(8 - c.name.size(), ' ');
    EXPECT_TRUE(TextAt(120, 96, 1, shown, Field)) << c.what;
    EXPECT_TRUE(AllAre(120, 104, 183, 104, 247)) << c.what;
    EXPECT_TRUE(AllAre(184, 96, 191, 103, 0)) << c.what << ": nothing drawn past the eighth cell";
    // The platform is told that text is wanted for every key of the name, and no longer after.
    EXPECT_EQ(g_textInputChanges, (std::vector<bool>{true, false})) << c.what;
    EXPECT_FALSE(g_textInputAtRead.empty()) << c.what;
    EXPECT_EQ(std::count(g_textInputAtRead.begin(), g_textInputAtRead.end(), false), 0) << c.what;
    EXPECT_FALSE(platform::textInput.Active) << c.what;
  }
}

// --- The table page ---------------------------------------------------------------------------

class TablePageTest : public ScoresTest {};

TEST_F(TablePageTest, DrawsBandsTitleAndRowsAndMarksEveryEntryEqualToTheScore) {
  const HighScoreTable table = {{GameText("ΑΝΝΑ"_cp), 5000},
                                {"", 700},
                                {"Bob", 700},
                                {"x", 12},
                                {"yy", 12},
                                {"Zed", 11},
                                {"abcdefgh", 0},
                                {"m", -5},
                                {"n", -70},
                                {"o", -2000000}};
  WriteScore(EncodeTable(table));
  std::fill(screen.Bytes.begin(), screen.Bytes.begin() + 64000, 7);
  Script("0 key x\n");
  ShowHighScores(700);

  for (int y = 0; y <= 168; ++y) EXPECT_TRUE(AllAre(0, y, 79, y, Band(y))) << "row " << y;
  EXPECT_TRUE(AllAre(0, 169, 319, 199, 7)) << "the rows below the bands keep what was there";
  EXPECT_TRUE(TextAt(80, 1, 202, "ΤΑ 10 ΜΕΓΑΛΥΤΕΡΑ ΣΚΟΡ:"_cp, Band));
  for (int p = 1; p <= 10; ++p) {
    const int y = 16 * p;
    const HighScoreEntry& e = table[p - 1];
    EXPECT_TRUE(TextAt(96, y, 255, std::to_string(p), Band)) << p;
    EXPECT_TRUE(TextAt(120, y, 0, e.Name, Band)) << p;
    EXPECT_TRUE(AllAre(120 + 8 * int(e.Name.size()), y, 199, y + 7, Band(y))) << p;
    EXPECT_TRUE(TextAt(200, y, 0, std::to_string(e.Points), Band)) << p;
    EXPECT_TRUE(TextAt(272, y, e.Points == 700 ? 255 : Band(y), "<", Band)) << p;
  }
  EXPECT_TRUE(KeyWaiting()) << "the key that ended the page stays queued";
}

TEST_F(TablePageTest, AShortFileShowsOnlyItsRows) {
  for (std::size_t n : {0u, 3u}) {
    HighScoreTable table = Named({30, 20, 10});
    table.resize(n);
    WriteScore(EncodeTable(table));
    screen.Bytes.fill(0);
    Script("0 key x\n");
    ShowHighScores(0);
    for (int y = 16 * (int(n) + 1); y <= 168; ++y)
      EXPECT_TRUE(AllAre(0, y, 319, y, Band(y))) << n << ": row " << y;
  }
}

// --- The game-over entry ---------------------------------------------------------------------

class EnterHighScoreTest : public ScoresTest {};

TEST_F(EnterHighScoreTest, TheResultTakesItsPlaceWithTheTypedName) {
  const HighScoreTable tenToOne = Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  const struct {
    const char* what;
    HighScoreTable before;
    std::int32_t score;
    int place;  // of the new entry in the new table
    std::size_t entries;
  } cases[] = {
      {"place 1", tenToOne, 11, 1, 10},
      {"place 10", tenToOne, 2, 10, 10},
      {"below an equal result", tenToOne, 6, 6, 10},
      {"a short table grows", Named({5, 3, 1}), 2, 3, 4},
      {"at the end of a short table", Named({5, 3, 1}), INT32_MIN, 4, 4},
      {"an empty table", {}, 0, 1, 1},
  };
  for (const auto& c : cases) {
    WriteScore(EncodeTable(c.before));
    // The first two lines are used up by the name editor; the x is for the table page, which would
    // otherwise have no key to end on.
    Script("0 type Nik\n0 key enter\n0 key x\n");
    EnterHighScore(c.score);

    HighScoreTable expected = c.before;
    // The place counts from 1, hence the subtraction. For a full table the insertion makes eleven
    // entries and the resize drops the last; for a short one the resize changes nothing.
    expected.insert(expected.begin() + (c.place - 1), HighScoreEntry{"Nik", c.score});
    expected.resize(c.entries);
    EXPECT_EQ(ReadScore(), EncodeTable(expected)) << c.what;
    EXPECT_TRUE(NoTemporaries()) << c.what;
    // The table page then shows the new table with its marker.
    EXPECT_TRUE(TextAt(120, 16 * c.place, 0, "Nik", Band)) << c.what;
    // One pixel is enough here, since the font fills the whole cell of the marker.
    EXPECT_EQ(At(272, 16 * c.place), 255) << c.what;
  }
}

TEST_F(EnterHighScoreTest, AResultOutsideTheTableTouchesNothingAndAsksNoName) {
  const std::string old = EncodeTable(Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  WriteScore(old);
  Script("0 type Nik\n0 key enter\n");
  // The result equals the tenth entry, and equal results go below, so it would be eleventh and
  // gets no place. The page is still shown, with that equal entry marked.
  EnterHighScore(1);
  EXPECT_EQ(ReadScore(), old);
  EXPECT_TRUE(NoTemporaries());
  EXPECT_TRUE(TextAt(80, 1, 202, "ΤΑ 10 ΜΕΓΑΛΥΤΕΡΑ ΣΚΟΡ:"_cp, Band));
  EXPECT_EQ(At(272, 160), 255) << "the tenth entry equals the result";
  // Had the name editor run, it would have taken the N, so finding it here proves that no name was
  // asked for.
  EXPECT_EQ(platform::ReadKey(), 'N') << "the page ended on the first key and left it queued";
}

TEST_F(EnterHighScoreTest, ANewFileThatCannotBeCreatedShowsTheWriteErrorOnly) {
  const std::string old = EncodeTable(Named({3, 2, 1}));
  WriteScore(old);
  std::filesystem::create_directory(dir_ / ScoreLockFileName);
  std::fill(screen.Bytes.begin(), screen.Bytes.begin() + 64000, 7);
  Script("0 type Nik\n0 key enter\n");
  EnterHighScore(50);

  EXPECT_EQ(ReadScore(), old);
  EXPECT_TRUE(AllAre(71, 61, 238, 61, 255));
  EXPECT_TRUE(AllAre(240, 60, 240, 110, 7)) << "nothing right of the frame";
  for (auto [x1, y1, x2, y2] :
       {std::array{70, 60, 239, 60}, {70, 110, 239, 110}, {70, 60, 70, 110}, {239, 60, 239, 110}})
    EXPECT_TRUE(AllAre(x1, y1, x2, y2, 95));
  EXPECT_TRUE(TextAt(75, 62, 95, "Error writing", White));
  EXPECT_TRUE(TextAt(75, 72, 95, "file scores...", White));
  EXPECT_TRUE(TextAt(75, 82, 95, "Click mouse", White));
  EXPECT_TRUE(AllAre(0, 0, 319, 59, 7)) << "no table page";
  EXPECT_EQ(platform::ReadKey(), 'N') << "no name was read";
}

}  // namespace
}  // namespace binora::test
