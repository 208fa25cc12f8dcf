// End-to-end runs of the high scores in binora-replay: the table page from the menu, a game over
// entering the table or not, the name prompt, a window closed there, and damaged score files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "scores/high_score_file.h"
#include "tests/shell/fixture_data.h"

namespace binora::testing {

using namespace binora::scores;
using namespace binora::gfx;
namespace {

namespace fs = std::filesystem;

// Clicks end the intro and the title page; the menu runs from 2.05 s.
const std::string kToMenu = "0 limit 400000\n1500 click 160 100\n2000 click 160 100\n";
const std::string kTablePage = "3000 click 298 60\n";

// A game on easy in which no pair is found: three time-outs, a result of 0. The start page ends
// on a key at 5.5 s and the faces show for 1.5 s, so the 70 s countdowns end at about 77, 147 and
// 217 s. A z (no game key) ends the first two life-lost pages; the third, which the game-over
// page follows at once, ends on a click, which leaves no key queued for the name prompt. The
// game-over page is up from about 218.6 s.
const std::string kToGameOver =
    kToMenu +
    "3000 click 298 28\n4500 click 130 82\n5500 key z\n79000 key z\n149000 key z\n"
    "218500 click 160 100\n";

const std::vector<std::string> kFarewell = {"Exiting from binora...", "Have a nice computing..."};

std::string Encode(const HighScoreTable& table) {
  std::string bytes;
  for (const auto& e : table) bytes += EncodeHighScoreEntry(e);
  return bytes;
}

HighScoreTable Named(std::initializer_list<std::int32_t> points) {
  HighScoreTable t;
  char name = 'A';
  for (std::int32_t p : points) t.push_back({GameText(1, name++), p});
  return t;
}

bool EndsWith(const ReplayResult& r, const std::vector<std::string>& tail) {
  const auto lines = r.OutLines();
  return lines.size() >= tail.size() && std::equal(tail.begin(), tail.end(), lines.end() - tail.size());
}

std::uint8_t Band(int y) { return static_cast<std::uint8_t>(180 + std::min(y / 8, 20)); }

// The solid-cell font: each character but the space fills its cell in the colour.
::testing::AssertionResult Cells(const RawShot& shot, int x, int y, std::uint8_t colour,
                                 std::string_view text) {
  for (std::size_t c = 0; c < text.size(); ++c) {
    if (text[c] == ' ') continue;
    const int x0 = x + 8 * int(c);
    if (!shot.AllAre(x0, y, x0 + 7, y + 7, colour))
      return ::testing::AssertionFailure() << "cell " << c << " at (" << x0 << ", " << y << ") is not all "
                                           << int(colour) << " (" << int(shot.At(x0, y)) << ")";
  }
  return ::testing::AssertionSuccess();
}

// Row p of the table page as the fixture font shows it.
void ExpectRow(const RawShot& shot, int p, const HighScoreEntry& e, bool marked) {
  const int y = 16 * p;
  SCOPED_TRACE("row " + std::to_string(p));
  EXPECT_TRUE(Cells(shot, 96, y, 255, std::to_string(p)));
  EXPECT_TRUE(Cells(shot, 120, y, 0, e.Name));
  EXPECT_TRUE(shot.AllAre(120 + 8 * int(e.Name.size()), y, 199, y + 7, Band(y)));
  EXPECT_TRUE(Cells(shot, 200, y, 0, PointsText(e.Points)));
  EXPECT_TRUE(shot.AllAre(272, y, 279, y + 7, marked ? 255 : Band(y)));
}

class ScoreRun : public ::testing::Test {
 protected:
  void SetUp() override { WriteFixtureData(dir); }
  ReplayResult Run(const std::string& script) { return RunReplay(dir.path(), script); }
  // No temporary of a rewrite ("score.PID.N.new") is left beside "score".
  bool NothingBeside() const {
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().extension() == ".new") return false;
    return true;
  }
  ScratchDir dir;
};

// --- The table page from the menu -------------------------------------------------------------

TEST_F(ScoreRun, TheMenuPageShowsTheTableAndMarksTheZeroesBeforeTheFirstGame) {
  // A trailing end-of-file byte is no eleventh entry.
  const HighScoreTable table = {{"ΑΛΕΞΗΣ", 9000}, {"", 800}, {"zoe", 0}, {"Bo", -3}, {"x", 0}};
  const std::string bytes = Encode(table) + "\x1A";
  dir.Write("score", bytes);
  // The Esc that ends the page stays queued and ends the program at the menu.
  ReplayResult r = Run(kToMenu + kTablePage + "3500 shot page.raw\n3600 key esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(EndsWith(r, kFarewell)) << r.out;
  RawShot shot = LoadRawShot(dir / "page.raw");
  EXPECT_TRUE(Cells(shot, 80, 1, 202, cp737::FromUtf8("ΤΑ 10 ΜΕΓΑΛΥΤΕΡΑ ΣΚΟΡ:")));
  for (std::size_t i = 0; i < table.size(); ++i) ExpectRow(shot, int(i + 1), table[i], table[i].Points == 0);
  for (int y = 16 * 6; y <= 168; ++y) EXPECT_TRUE(shot.AllAre(0, y, 319, y, Band(y))) << "row " << y;
  EXPECT_EQ(dir.Read("score"), bytes) << "reading leaves the file alone";
}

TEST_F(ScoreRun, AMissingUnwritableOrDamagedScoreFileIsAFatalLoadError) {
  const std::string ten = Encode(Named({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  const std::vector<std::string> fatal = {"Error loading score file"};
  const struct {
    const char* what;
    std::string bytes;  // empty: no file
  } cases[] = {
      {"missing", ""},
      {"an eleventh entry", ten + "\x51\x01\x40\x01"},
      {"one byte after ten entries", ten + "?"},
      {"cut inside an entry", ten.substr(0, ten.size() - 3)},
  };
  for (const auto& c : cases) {
    ScratchDir d;
    WriteFixtureData(d);
    if (!c.bytes.empty()) d.Write("score", c.bytes);
    ReplayResult r = RunReplay(d.path(), kToMenu + kTablePage + "3600 key esc\n");
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    EXPECT_TRUE(EndsWith(r, fatal)) << c.what << ": " << r.out;
    if (!c.bytes.empty()) {
      EXPECT_EQ(d.Read("score"), c.bytes) << c.what;
    }
  }
}

TEST_F(ScoreRun, AWriteProtectedScoreFileIsAFatalLoadError) {
  dir.Write("score", Encode(Named({3, 2, 1})));
  std::vector<std::string> command = {ReplayProgram().string(), "script.txt"};
  if (::geteuid() == 0) {
    // The superuser writes any file: run the game as nobody, who may write everything but score.
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to run as another user";
    fs::permissions(dir.path(), fs::perms::all);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::permissions(entry.path(), fs::perms::all);
    command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  fs::permissions(dir / "score", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  dir.Write("script.txt", kToMenu + kTablePage + "3600 key esc\n");
  fs::permissions(dir / "script.txt", fs::perms::all);
  ReplayResult r = RunCommand(dir.path(), command);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(EndsWith(r, {"Error loading score file"})) << r.out;
}

// --- A game over -------------------------------------------------------------------------------

TEST_F(ScoreRun, AResultAboveEveryEntryTakesPlaceOneWithEightOfTheNineTypedCharacters) {
  const HighScoreTable old = Named({-1, -2, -3, -4, -5, -6, -7, -8, -9, -10});
  dir.Write("score", Encode(old));
  // The key that ends the game-over page is the name's first character.
  ReplayResult r =
      Run(kToGameOver +
          "218900 shot over.raw\n219000 type Nikolaos1\n219050 shot prompt.raw\n219100 key enter\n"
          "219200 shot table.raw\n219300 key esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(EndsWith(r, kFarewell)) << r.out;

  EXPECT_TRUE(Cells(LoadRawShot(dir / "over.raw"), 112, 96, 1, "GAME OVER")) << "the game-over page was up";
  RawShot prompt = LoadRawShot(dir / "prompt.raw");
  EXPECT_TRUE(Cells(prompt, 110, 80, 1, cp737::FromUtf8("Πολύ καλό σκορ")));
  EXPECT_TRUE(Cells(prompt, 120, 88, 1, cp737::FromUtf8("Δώσε όνομα:")));
  EXPECT_TRUE(prompt.AllAre(120, 96, 183, 103, 1)) << "eight typed cells";
  EXPECT_TRUE(prompt.AllAre(120, 104, 183, 104, 247)) << "the field's last row";
  EXPECT_FALSE(prompt.AllAre(184, 96, 191, 103, 1)) << "no ninth cell";

  HighScoreTable now = old;
  now.insert(now.begin(), {"Nikolaos", 0});
  now.pop_back();
  const std::string bytes = dir.Read("score");
  EXPECT_EQ(bytes, Encode(now));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x01'), 20);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x1A'), 0);
  EXPECT_TRUE(NothingBeside());

  RawShot table = LoadRawShot(dir / "table.raw");
  for (int p = 1; p <= 10; ++p) ExpectRow(table, p, now[p - 1], p == 1);
}

TEST_F(ScoreRun, EnterAtOnceStoresAnEmptyNameAtPlaceTen) {
  const HighScoreTable old = Named({90, 80, 70, 60, 50, 40, 30, 20, 10, -1});
  dir.Write("score", Encode(old));
  ReplayResult r = Run(kToGameOver + "219000 key enter\n219200 shot table.raw\n219300 key esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(EndsWith(r, kFarewell)) << r.out;
  HighScoreTable now = old;
  now.back() = {"", 0};
  EXPECT_EQ(dir.Read("score"), Encode(now));
  RawShot table = LoadRawShot(dir / "table.raw");
  for (int p = 1; p <= 10; ++p) ExpectRow(table, p, now[p - 1], p == 10);
}

TEST_F(ScoreRun, AResultEqualToTheTenthLeavesTheFileUntouched) {
  const std::string bytes = Encode(Named({90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
  dir.Write("score", bytes);
  // The key that ends the game-over page ends the table page at once, then the menu.
  ReplayResult r = Run(kToGameOver + "219000 key esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(EndsWith(r, kFarewell)) << r.out;
  EXPECT_EQ(dir.Read("score"), bytes);
  EXPECT_TRUE(NothingBeside());
}

TEST_F(ScoreRun, AShortTableTakesTheResultBelowItsLastEntry) {
  const HighScoreTable old = Named({500, 400});
  dir.Write("score", Encode(old));
  ReplayResult r = Run(kToGameOver + "219000 type Eva\n219100 key enter\n219300 key esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  HighScoreTable now = old;
  now.push_back({"Eva", 0});
  EXPECT_EQ(dir.Read("score"), Encode(now));
}

// On the Greek layout the command keys' letters and the q place's ';' are a name's characters.
TEST_F(ScoreRun, ANameTypedOnTheGreekLayoutIsStoredAsTyped) {
  const HighScoreTable old = Named({500, 400});
  dir.Write("score", Encode(old));
  ReplayResult r = Run(
      kToGameOver + "219000 type πβ\n219010 key ;@q\n219020 type χνοΟ\n219100 key enter\n219300 key esc\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  HighScoreTable now = old;
  now.push_back({cp737::FromUtf8("πβ;χνοΟ"), 0});
  EXPECT_EQ(dir.Read("score"), Encode(now));
}

TEST_F(ScoreRun, AWindowClosedAtTheNamePromptKeepsTheOldTable) {
  const std::string bytes = Encode(Named({-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
  dir.Write("score", bytes);
  ReplayResult r = Run(kToGameOver + "219000 type Ab\n219050 shot prompt.raw\n219100 close\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(EndsWith(r, {"Exiting from binora..."})) << r.out;
  EXPECT_TRUE(LoadRawShot(dir / "prompt.raw").AllAre(120, 96, 135, 103, 1)) << "the prompt was up";
  EXPECT_EQ(dir.Read("score"), bytes);
  EXPECT_TRUE(NothingBeside());
}

}  // namespace
}  // namespace binora::testing
