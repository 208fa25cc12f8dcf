// Whole games played through binora-replay: pairs, mismatches, time-outs, pauses, helps, the
// hidden keys and the questions, on the Latin and the Greek layout, checked against the screen's
// index bytes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/cp737.h"
#include "tests/support/replay_harness.h"

namespace binora::testing {

using namespace binora::gfx;
namespace {

// The road into a game: the menu's start button, a difficulty, a key on the level start page.
// The faces are up from about 15,000 ms for 1.5 s, and the countdown starts at about 16,500 ms.
constexpr int EasyY = 82, HardY = 112;
std::string Start(int difficultyY) {
  return "0 clock 10:00:00\n"
         "12500 click 298 27\n"
         "14000 click 130 " +
         std::to_string(difficultyY) +
         "\n"
         "15000 key space\n"
         "15700 shot look.raw\n"
         "16520 shot down.raw\n";
}

struct Glyphs {
  std::string bytes;  // gr.fnt: 64 bytes a glyph from code 32
  bool Ink(std::uint8_t code, int col, int row) const {
    std::size_t at = std::size_t(code - 32) * 64 + std::size_t(row) * 8 + std::size_t(col);
    return at < bytes.size() && bytes[at] != 0;
  }
};

const Glyphs& Font() {
  static const Glyphs font = [] {
    std::ifstream f(DataDir() / "gr.fnt", std::ios::binary);
    return Glyphs{std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>())};
  }();
  return font;
}

// The text's cells as DrawText draws them: ink in its colour, the rest on the background. Only
// columns clipLeft..clipRight are held to the background, for texts that run over a frame line.
::testing::AssertionResult Shows(const RawShot& shot, int x, int y, std::string_view text, std::uint8_t ink,
                                 std::uint8_t background, int clipLeft = 0, int clipRight = 319) {
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        int px = x + 8 * int(i) + col, py = y + row;
        bool inked = Font().Ink(std::uint8_t(text[i]), col, row);
        if (!inked && (px < clipLeft || px > clipRight)) continue;
        std::uint8_t want = inked ? ink : background;
        if (shot.At(px, py) != want)
          return ::testing::AssertionFailure()
                 << "'" << cp737::ToUtf8(text) << "' at " << x << "," << y << ": pixel " << px << "," << py
                 << " is " << int(shot.At(px, py)) << ", not " << int(want);
      }
  return ::testing::AssertionSuccess();
}

// The number a field shows, the longest that matches; nullopt when none in [lo, hi] does.
std::optional<int> FieldNumber(const RawShot& shot, int x, int y, std::uint8_t background, std::uint8_t ink,
                               int lo, int hi) {
  std::optional<int> found;
  for (int n = lo; n <= hi; ++n)
    if (Shows(shot, x, y, std::to_string(n), ink, background) &&
        (!found || std::to_string(n).size() > std::to_string(*found).size()))
      found = n;
  return found;
}
std::optional<int> Seconds(const RawShot& shot) { return FieldNumber(shot, 256, 192, 239, 0, 0, 70); }

std::vector<std::uint8_t> CellPixels(const RawShot& shot, int cell) {
  int x0 = 50 * ((cell - 1) % 5), y0 = 45 * ((cell - 1) / 5);
  std::vector<std::uint8_t> px;
  for (int y = y0; y < y0 + 45; ++y)
    for (int x = x0; x < x0 + 50; ++x) px.push_back(shot.At(x, y));
  return px;
}

bool SameArea(const RawShot& a, const RawShot& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// The three-line frame of an open in-game dialog. Texts in colour 1 may run over its lines in
// rows textFrom..textTo.
::testing::AssertionResult DialogFrame(const RawShot& shot, int textFrom = -1, int textTo = -1) {
  const std::uint8_t rings[3] = {94, 154, 94};
  for (int y = 60; y <= 120; ++y)
    for (int x = 100; x <= 225; ++x) {
      int ring = std::min({x - 100, 225 - x, y - 60, 120 - y});
      if (ring >= 3 || shot.At(x, y) == rings[ring]) continue;
      if (y >= textFrom && y <= textTo && shot.At(x, y) == 1) continue;
      return ::testing::AssertionFailure() << "frame pixel " << x << "," << y << " is " << int(shot.At(x, y));
    }
  return ::testing::AssertionSuccess();
}

struct Run {
  ScratchDir dir;
  ReplayResult result;
  std::map<std::string, RawShot> shots;

  const RawShot& Shot(const std::string& name) {
    auto it = shots.find(name);
    if (it == shots.end()) it = shots.emplace(name, LoadRawShot(dir / (name + ".raw"))).first;
    return it->second;
  }
  // Whether the cell shows its face as dealt, or the card back.
  bool FaceUp(const std::string& shot, int cell) {
    return CellPixels(Shot(shot), cell) == CellPixels(Shot("look"), cell);
  }
  bool FaceDown(const std::string& shot, int cell) {
    return CellPixels(Shot(shot), cell) == CellPixels(Shot("down"), cell);
  }
  std::vector<int> FaceUpCells(const std::string& shot) {
    std::vector<int> cells;
    for (int c = 1; c <= 20; ++c)
      if (!FaceDown(shot, c)) cells.push_back(c);
    return cells;
  }
};

std::unique_ptr<Run> Play(const std::string& script) {
  auto run = std::make_unique<Run>();
  run->dir.CopyGameData();
  run->result = RunReplay(run->dir.path(), script);
  return run;
}

// The deal of the road above, read from the faces shown before they turn: partner[cell].
const std::array<int, 21>& Partners() {
  static const std::array<int, 21> partners = [] {
    auto run = Play(Start(EasyY) + "17000 close\n");
    std::array<int, 21> p{};
    for (int a = 1; a <= 20; ++a)
      for (int b = 1; b <= 20; ++b)
        if (a != b && CellPixels(run->Shot("look"), a) == CellPixels(run->Shot("look"), b)) {
          EXPECT_EQ(p[a], 0) << "cell " << a << " looks like more than one other cell";
          p[a] = b;
        }
    return p;
  }();
  return partners;
}

std::string Click(int ms, int cell) {
  return std::to_string(ms) + " click " + std::to_string(50 * ((cell - 1) % 5) + 20) + " " +
         std::to_string(45 * ((cell - 1) / 5) + 20) + "\n";
}

std::vector<std::string> Lines(const Run& run) { return run.result.OutLines(); }
bool EndsInMenuExit(const Run& run) {
  auto lines = Lines(run);
  return run.result.exitCode == 0 && lines.size() >= 2 &&
         lines[lines.size() - 2] == "Exiting from binora..." && lines.back() == "Have a nice computing...";
}

class GameReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(DataDir() / "qx")) GTEST_SKIP() << "the game's data files are not built";
  }
};

TEST_F(GameReplayTest, TheDealShowsTenPairsThenTurnsThemAllDown) {
  const auto& p = Partners();
  for (int c = 1; c <= 20; ++c) {
    ASSERT_NE(p[c], 0) << "cell " << c << " has no twin";
    EXPECT_EQ(p[p[c]], c);
  }
  auto run = Play(Start(EasyY) + "17000 close\n");
  for (int c = 2; c <= 20; ++c) EXPECT_EQ(CellPixels(run->Shot("down"), c), CellPixels(run->Shot("down"), 1));
  for (int c = 1; c <= 20; ++c) EXPECT_FALSE(run->FaceUp("down", c));
}

TEST_F(GameReplayTest, TheGameScreenIsDrawnOverTheMenu) {
  auto run = Play(Start(EasyY) + "17000 close\n");
  const RawShot& s = run->Shot("down");
  // Caption box with "χρόνος", the well on both sides of the full bar, the two buttons.
  EXPECT_TRUE(s.AllAre(253, 0, 306, 0, 102));
  EXPECT_TRUE(s.AllAre(253, 9, 306, 9, 102));
  EXPECT_TRUE(s.AllAre(306, 0, 306, 9, 102));
  EXPECT_TRUE(Shows(s, 260, 1, "χρόνος"_cp, 1, 63, 0, 305));
  EXPECT_TRUE(s.AllAre(254, 1, 259, 8, 63));
  EXPECT_TRUE(s.AllAre(253, 10, 254, 188, 71));
  EXPECT_TRUE(s.AllAre(273, 10, 274, 188, 71));
  EXPECT_TRUE(s.AllAre(255, 185, 272, 188, 71));
  EXPECT_TRUE(s.AllAre(255, 10, 272, 184, 231));
  for (int top : {37, 53}) {
    EXPECT_TRUE(s.AllAre(277, top, 319, top, 102));
    EXPECT_TRUE(s.AllAre(277, top + 13, 319, top + 13, 102));
    EXPECT_TRUE(s.AllAre(319, top, 319, top + 13, 102));
    EXPECT_TRUE(s.AllAre(278, top + 1, 279, top + 12, 232));
  }
  EXPECT_TRUE(Shows(s, 280, 40, "Μενού"_cp, 1, 232, 0, 318));
  EXPECT_TRUE(Shows(s, 280, 56, "Εξοδο"_cp, 1, 232, 0, 318));
  EXPECT_TRUE(s.AllAre(275, 30, 319, 30, 0));
  EXPECT_TRUE(s.AllAre(275, 170, 319, 170, 24));
  EXPECT_TRUE(s.AllAre(275, 199, 319, 199, 24));
  // The number fields of level 1: score, lives (black at the start), level, helps, seconds.
  EXPECT_TRUE(Shows(s, 48, 184, "0", 0, 239));
  EXPECT_TRUE(Shows(s, 144, 184, "2", 0, 239));
  EXPECT_TRUE(Shows(s, 232, 184, "1", 0, 239));
  EXPECT_TRUE(Shows(s, 288, 184, "2", 0, 240));
  auto seconds = Seconds(s);
  EXPECT_TRUE(seconds == 70 || seconds == 69) << "the countdown has only just started";
}

TEST_F(GameReplayTest, ClickingEveryPairFinishesTheLevelWithItsBonus) {
  const auto& p = Partners();
  std::string script = Start(EasyY);
  int t = 17000;
  std::vector<bool> done(21, false);
  std::vector<int> firstThree;
  for (int c = 1; c <= 20; ++c) {
    if (done[c]) continue;
    done[c] = done[p[c]] = true;
    if (firstThree.size() < 6) firstThree.insert(firstThree.end(), {c, p[c]});
    script += Click(t, c) + Click(t + 200, p[c]);
    if (t == 17800) script += "18150 shot mid.raw\n";
    t += 400;
  }
  script += "21500 shot level2.raw\n22000 close\n";
  auto run = Play(script);

  std::sort(firstThree.begin(), firstThree.end());
  EXPECT_EQ(run->FaceUpCells("mid"), firstThree);
  for (int c : firstThree) EXPECT_TRUE(run->FaceUp("mid", c));
  EXPECT_TRUE(Shows(run->Shot("mid"), 48, 184, "600", 0, 239));

  const RawShot& s = run->Shot("level2");
  EXPECT_TRUE(DialogFrame(s));
  EXPECT_TRUE(Shows(s, 112, 64, "Level", 1, 63));
  EXPECT_TRUE(Shows(s, 160, 64, "2", 1, 63));
  EXPECT_TRUE(Shows(s, 112, 80, "χρόνος:"_cp, 1, 63));
  EXPECT_TRUE(Shows(s, 168, 80, "64", 1, 63));
  EXPECT_TRUE(Shows(s, 192, 80, "sec", 1, 63));
  EXPECT_TRUE(Shows(s, 112, 104, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp, 1, 63));
  EXPECT_TRUE(run->FaceDown("level2", 1));
  EXPECT_TRUE(run->FaceDown("level2", 20));
  EXPECT_TRUE(Shows(s, 232, 184, "2", 0, 239));
  EXPECT_TRUE(Shows(s, 288, 184, "3", 0, 240));
  EXPECT_TRUE(Shows(s, 256, 192, "64", 0, 239));
  EXPECT_TRUE(s.AllAre(255, 10, 272, 184, 231));
  // Ten pairs of 200 and 14 points for every second left; the level took about 4.3 s.
  int bonusSeconds = -1;
  for (int left = 60; left <= 70; ++left)
    if (Shows(s, 48, 184, std::to_string(2000 + 14 * left), 0, 239)) bonusSeconds = left;
  EXPECT_GE(bonusSeconds, 65);
  EXPECT_LE(bonusSeconds, 66);
}

TEST_F(GameReplayTest, AMismatchTurnsBothCardsBackAndEndsTheAttempt) {
  const auto& p = Partners();
  const int a = 1, c = p[1] == 2 ? 3 : 2;
  auto run =
      Play(Start(EasyY) + Click(17000, a) + Click(17300, c) + "17600 shot both.raw\n18000 shot back.raw\n" +
           Click(18200, a) + Click(18400, p[a]) + "18700 shot pair.raw\n18800 close\n");
  EXPECT_EQ(run->FaceUpCells("both"), (std::vector<int>{a, c}));
  EXPECT_TRUE(run->FaceUp("both", a) && run->FaceUp("both", c));
  EXPECT_TRUE(run->FaceUpCells("back").empty());
  // The first card of the failed attempt answers again.
  std::vector<int> pair = {a, p[a]};
  std::sort(pair.begin(), pair.end());
  EXPECT_EQ(run->FaceUpCells("pair"), pair);
  EXPECT_TRUE(Shows(run->Shot("pair"), 48, 184, "200", 0, 239));
}

TEST_F(GameReplayTest, ATimeOutCostsALifeAndLeavesTheTurnedCardUp) {
  const auto& p = Partners();
  auto run =
      Play(Start(HardY) + Click(17000, 1) + "58500 shot lost.raw\n60000 key space\n60200 shot after.raw\n" +
           Click(61000, p[1]) + "61300 shot pair.raw\n61500 close\n");
  const RawShot& lost = run->Shot("lost");
  EXPECT_TRUE(DialogFrame(lost));
  EXPECT_TRUE(Shows(lost, 112, 72, "Τέλος χρόνου"_cp, 1, 63));
  EXPECT_TRUE(Shows(lost, 104, 80, "Εχασες 1 ζωή"_cp, 1, 63));
  EXPECT_TRUE(Shows(lost, 112, 106, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp, 1, 63));
  EXPECT_TRUE(Shows(lost, 144, 184, "1", 2, 239));
  EXPECT_TRUE(lost.AllAre(152, 184, 159, 192, 239));
  EXPECT_TRUE(Shows(lost, 256, 192, "0", 0, 239));
  EXPECT_TRUE(lost.AllAre(255, 10, 272, 184, 231));
  EXPECT_TRUE(run->FaceUp("lost", 1));

  // The countdown ran on during the page, but the bar moves one second's share a change seen,
  // not by the seconds the page took.
  const RawShot& after = run->Shot("after");
  EXPECT_EQ(run->FaceUpCells("after"), std::vector<int>{1});
  auto s = Seconds(after);
  ASSERT_TRUE(s.has_value());
  EXPECT_GE(*s, 34);
  EXPECT_LE(*s, 37);
  EXPECT_TRUE(after.AllAre(255, 10, 272, 14, 71));
  EXPECT_TRUE(after.AllAre(255, 20, 272, 184, 231));

  std::vector<int> pair = {1, p[1]};
  std::sort(pair.begin(), pair.end());
  EXPECT_EQ(run->FaceUpCells("pair"), pair);
  EXPECT_TRUE(Shows(run->Shot("pair"), 48, 184, "400", 0, 239));
}

// A time-out gives the level's whole time again, whatever the page of the lost life took: on
// hard the next time-out comes 40 s after the first, to the tenth of a second.
TEST_F(GameReplayTest, AfterATimeOutTheNextComesAWholeLevelTimeLater) {
  std::string script = Start(HardY);
  auto shots = [&script](const char* prefix, int from, int to) {
    for (int ms = from; ms <= to; ms += 100)
      script += std::to_string(ms) + " shot " + prefix + std::to_string(ms) + ".raw\n";
  };
  shots("a", 54000, 58000);  // the first time-out falls in here: the first second may be short
  script += "59000 key space\n";
  shots("b", 93000, 99000);
  script += "99500 close\n";
  auto run = Play(script);
  // The first shot of a window that shows the page of a lost life, with the lives left.
  auto pageAt = [&run](const char* prefix, int from, int to, const char* lives) -> std::optional<int> {
    for (int ms = from; ms <= to; ms += 100) {
      const RawShot& s = run->Shot(prefix + std::to_string(ms));
      if (DialogFrame(s) && Shows(s, 104, 80, "Εχασες 1 ζωή"_cp, 1, 63)) {
        EXPECT_TRUE(Shows(s, 144, 184, lives, 2, 239)) << prefix << ms;
        return ms;
      }
    }
    return std::nullopt;
  };
  const auto first = pageAt("a", 54000, 58000, "1");
  const auto second = pageAt("b", 93000, 99000, "0");
  ASSERT_TRUE(first && second) << "no time-out page seen";
  EXPECT_GE(*second - *first, 39900);
  EXPECT_LE(*second - *first, 40100);
}

TEST_F(GameReplayTest, ThreeTimeOutsEndTheGameWithTheGameOverPage) {
  auto run = Play(Start(HardY) +
                  "58000 shot lost1.raw\n59000 key space\n"
                  "98000 shot lost2.raw\n99000 key space\n"
                  "138000 shot lost3.raw\n139000 click 10 190\n"
                  "140000 shot over.raw\n141000 click 10 190\n"
                  "143000 key esc\n");
  EXPECT_TRUE(Shows(run->Shot("lost1"), 144, 184, "1", 2, 239));
  EXPECT_TRUE(Shows(run->Shot("lost2"), 144, 184, "0", 2, 239));
  EXPECT_TRUE(Shows(run->Shot("lost3"), 144, 184, "-1", 2, 239));
  for (const char* page : {"lost1", "lost2", "lost3"}) {
    EXPECT_TRUE(DialogFrame(run->Shot(page))) << page;
    EXPECT_TRUE(Shows(run->Shot(page), 104, 80, "Εχασες 1 ζωή"_cp, 1, 63)) << page;
  }
  const RawShot& over = run->Shot("over");
  EXPECT_TRUE(DialogFrame(over, 88, 95));
  EXPECT_TRUE(Shows(over, 112, 72, "Tέλος χρόνου"_cp, 1, 63));
  EXPECT_EQ(std::uint8_t("Tέλος χρόνου"_cp[0]), 84);
  EXPECT_TRUE(Shows(over, 102, 88, "Εχασες τις ζωές"_cp, 1, 63, 103, 222));
  EXPECT_TRUE(Shows(over, 112, 96, "GAME OVER", 1, 63));
  EXPECT_TRUE(Shows(over, 112, 108, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp, 1, 63));
  EXPECT_TRUE(Shows(over, 144, 184, "-1", 2, 239));
  // The high-score table follows; the Esc that closes it is read by the menu, which ends the run.
  EXPECT_TRUE(EndsInMenuExit(*run)) << run->result.out << run->result.err;
}

TEST_F(GameReplayTest, PausingByKeyOrRightButtonCostsNoTime) {
  auto run = Play(
      Start(EasyY) +
      "19900 shot before.raw\n20000 key p\n25000 shot paused.raw\n30000 key space\n30300 shot after.raw\n"
      "31900 shot rbefore.raw\n32000 move 20 190\n32000 down right\n37000 shot rpaused.raw\n"
      "42000 up right\n42300 shot rafter.raw\n42500 close\n");
  for (const char* page : {"paused", "rpaused"}) {
    EXPECT_TRUE(DialogFrame(run->Shot(page))) << page;
    EXPECT_TRUE(Shows(run->Shot(page), 128, 88, "PAUSE", 1, 63)) << page;
  }
  for (auto [before, after] : {std::pair{"before", "after"}, std::pair{"rbefore", "rafter"}}) {
    auto s1 = Seconds(run->Shot(before)), s2 = Seconds(run->Shot(after));
    ASSERT_TRUE(s1 && s2) << before;
    EXPECT_LE(*s1 - *s2, 1) << before << " " << *s1 << " -> " << *s2;
    EXPECT_GE(*s1 - *s2, 0) << before;
    EXPECT_TRUE(SameArea(run->Shot(before), run->Shot(after), 0, 0, 250, 180)) << before;
  }
}

// The exit question, asked by Esc or by the Εξοδο button and answered no by key or by a click
// away from its yes (and off the board, where it would turn a card too), stands over a level
// without costing it any seconds, however long it stays.
TEST_F(GameReplayTest, TheExitQuestionAnsweredNoCostsNoTime) {
  const struct {
    const char* ask;
    const char* answer;
  } cases[] = {
      {"20000 key esc\n", "25000 key o\n"},
      {"20000 key esc\n", "25000 key O\n"},
      {"20000 click 298 59\n", "25000 key o\n"},
      {"20000 click 298 59\n", "25000 click 300 150\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ask) + c.answer);
    auto run = Play(Start(EasyY) + "19900 shot before.raw\n" + c.ask + "24000 shot ask.raw\n" + c.answer +
                    "25300 shot after.raw\n26000 close\n");
    EXPECT_TRUE(DialogFrame(run->Shot("ask")));
    EXPECT_TRUE(Shows(run->Shot("ask"), 104, 72, "Εξοδος σίγουρα?"_cp, 1, 63, 103, 222));
    auto s1 = Seconds(run->Shot("before")), s2 = Seconds(run->Shot("after"));
    ASSERT_TRUE(s1 && s2);
    EXPECT_GE(*s1 - *s2, 0);
    EXPECT_LE(*s1 - *s2, 1) << *s1 << " -> " << *s2;
    EXPECT_TRUE(SameArea(run->Shot("before"), run->Shot("after"), 0, 0, 250, 180));
  }
}

TEST_F(GameReplayTest, KeyQHidesTheGameBehindAnEmptyTextScreenUntilQ) {
  auto run = Play(Start(EasyY) +
                  "19900 shot before.raw\n20000 key q\n21000 shot text.raw\n22000 type xbpQ\n25000 key q\n"
                  "25300 shot after.raw\n26000 close\n");
  const RawShot& text = run->Shot("text");
  EXPECT_TRUE(text.AllAre(0, 0, 319, 199, 0));
  const RawShot& before = run->Shot("before");
  const RawShot& after = run->Shot("after");
  EXPECT_EQ(before.palette, after.palette);
  // Everything as it was but the seconds and the bar, which go on from where they stopped.
  EXPECT_TRUE(SameArea(before, after, 0, 0, 254, 199));
  EXPECT_TRUE(SameArea(before, after, 273, 0, 319, 191));
  auto s1 = Seconds(before), s2 = Seconds(after);
  ASSERT_TRUE(s1 && s2);
  EXPECT_LE(*s1 - *s2, 1);
  EXPECT_GE(*s1 - *s2, 0);
  EXPECT_TRUE(Shows(after, 288, 184, "2", 0, 240)) << "the b typed in text mode spent no help";
}

TEST_F(GameReplayTest, KeyXGoesBackToTheMenu) {
  auto run = Play(Start(EasyY) + "20000 key x\n21000 key esc\n");
  EXPECT_TRUE(EndsInMenuExit(*run)) << run->result.out << run->result.err;
}

TEST_F(GameReplayTest, MenuQuestion) {
  const std::string ask = "19900 shot before.raw\n20000 click 290 43\n20500 shot ask.raw\n";
  {
    SCOPED_TRACE("N");
    auto run = Play(Start(EasyY) + ask + "21000 key N\n22000 key esc\n");
    const RawShot& s = run->Shot("ask");
    EXPECT_TRUE(DialogFrame(s));
    EXPECT_TRUE(Shows(s, 136, 72, "Μενού ?"_cp, 1, 63));
    EXPECT_TRUE(s.AllAre(110, 93, 140, 93, 0));
    EXPECT_TRUE(s.AllAre(140, 93, 140, 105, 0));
    EXPECT_TRUE(Shows(s, 112, 96, "ΝΑΙ"_cp, 1, 247));
    EXPECT_TRUE(s.AllAre(170, 105, 200, 105, 0));
    EXPECT_TRUE(Shows(s, 176, 96, "ΟΧΙ"_cp, 1, 247));
    EXPECT_TRUE(EndsInMenuExit(*run)) << run->result.out << run->result.err;
  }
  {
    SCOPED_TRACE("o");
    auto run = Play(Start(EasyY) + ask + "25000 key o\n25300 shot after.raw\n26000 close\n");
    EXPECT_TRUE(SameArea(run->Shot("before"), run->Shot("after"), 0, 0, 250, 180));
    auto s1 = Seconds(run->Shot("before")), s2 = Seconds(run->Shot("after"));
    ASSERT_TRUE(s1 && s2);
    EXPECT_LE(*s1 - *s2, 1) << "the question cost no time";
    EXPECT_EQ(run->result.exitCode, 0);
  }
  {
    SCOPED_TRACE("a click elsewhere");
    auto run = Play(Start(EasyY) + ask + Click(21000, 1) + "21500 shot after.raw\n22000 close\n");
    // The click answers no and, in the same pass, turns up the card it was made on.
    EXPECT_EQ(run->FaceUpCells("after"), std::vector<int>{1});
    EXPECT_TRUE(run->FaceUp("after", 1));
    EXPECT_TRUE(SameArea(run->Shot("before"), run->Shot("after"), 50, 0, 250, 180));
  }
}

// The level's Μενού and Εξοδο buttons answer a click on every pixel of x 278 to 318 and y 37 to 49
// (menu) or 53 to 65 (exit), their corners included, and nowhere around them.
TEST_F(GameReplayTest, TheMenuAndExitButtonsAnswerOverTheirWholeAreaAndNoFurther) {
  enum Opens { Nothing, MenuQuestion, ExitQuestion };
  const struct {
    int x, y;
    Opens opens;
  } cases[] = {
      {278, 37, MenuQuestion}, {318, 37, MenuQuestion}, {278, 49, MenuQuestion}, {318, 49, MenuQuestion},
      {278, 53, ExitQuestion}, {318, 53, ExitQuestion}, {278, 65, ExitQuestion}, {318, 65, ExitQuestion},
      {277, 43, Nothing},      {319, 43, Nothing},      {298, 36, Nothing},      {298, 50, Nothing},
      {298, 52, Nothing},      {277, 59, Nothing},      {319, 59, Nothing},      {298, 66, Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    auto run = Play(Start(EasyY) + "20000 click " + std::to_string(c.x) + " " + std::to_string(c.y) +
                    "\n20500 shot ask.raw\n21000 key o\n22000 close\n");
    const RawShot& s = run->Shot("ask");
    EXPECT_EQ(bool(DialogFrame(s)), c.opens != Nothing);
    EXPECT_EQ(bool(Shows(s, 136, 72, "Μενού ?"_cp, 1, 63)), c.opens == MenuQuestion);
    EXPECT_EQ(bool(Shows(s, 104, 72, "Εξοδος σίγουρα?"_cp, 1, 63, 103, 222)), c.opens == ExitQuestion);
    EXPECT_EQ(run->result.exitCode, 0) << "the question was answered no, or none was asked";
  }
}

TEST_F(GameReplayTest, EscThenNEndsTheProgramWithOneLine) {
  auto run = Play(Start(EasyY) + "20000 key esc\n20500 shot ask.raw\n21000 key n\n");
  EXPECT_TRUE(DialogFrame(run->Shot("ask")));
  auto lines = Lines(*run);
  EXPECT_EQ(run->result.exitCode, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Exiting from binora...");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Exiting from binora..."), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Have a nice computing..."), 0);
}

TEST_F(GameReplayTest, AHelpThatFindsTheTurnedCardsPairEndsTheAttempt) {
  const auto& p = Partners();
  // With nothing found yet, the help turns up cell 1's pair: the very card turned up first. The
  // shot comes after a mismatch's delay would have turned cells 1 and c back.
  int c = 2;
  while (c == p[1]) ++c;
  auto run = Play(Start(EasyY) + Click(17000, 1) + "17500 key b\n" + Click(18000, c) +
                  "18700 shot gap.raw\n" + Click(19000, p[c]) + "19300 shot gap2.raw\n19500 close\n");
  std::vector<int> up = {1, p[1], c};
  std::sort(up.begin(), up.end());
  EXPECT_EQ(run->FaceUpCells("gap"), up);
  EXPECT_TRUE(Shows(run->Shot("gap"), 288, 184, "1", 0, 240));
  EXPECT_TRUE(Shows(run->Shot("gap"), 48, 184, "200", 0, 239));
  up.push_back(p[c]);
  std::sort(up.begin(), up.end());
  EXPECT_EQ(run->FaceUpCells("gap2"), up);
  for (int cell : up) EXPECT_TRUE(run->FaceUp("gap2", cell)) << cell;
  EXPECT_TRUE(Shows(run->Shot("gap2"), 48, 184, "400", 0, 239));
}

TEST_F(GameReplayTest, HoldingTheHelpButtonSpendsOneHelpAPass) {
  const auto& p = Partners();
  auto run = Play(Start(EasyY) +
                  "17000 move 290 185\n17000 down left\n18000 up left\n18200 shot helped.raw\n"
                  "18300 key b\n18600 shot none.raw\n18700 close\n");
  // The two helps turn up the pairs of the two lowest cells, and then the button does nothing.
  std::vector<int> up = {1, p[1]};
  int second = 2;
  while (second == p[1]) ++second;
  up.insert(up.end(), {second, p[second]});
  std::sort(up.begin(), up.end());
  EXPECT_EQ(run->FaceUpCells("helped"), up);
  for (int cell : up) EXPECT_TRUE(run->FaceUp("helped", cell)) << cell;
  EXPECT_TRUE(Shows(run->Shot("helped"), 288, 184, "0", 0, 240));
  EXPECT_TRUE(Shows(run->Shot("helped"), 48, 184, "400", 0, 239));
  // With no help left, a b changes nothing.
  EXPECT_EQ(run->FaceUpCells("none"), up);
  EXPECT_TRUE(Shows(run->Shot("none"), 48, 184, "400", 0, 239));
}

// The help box is the framed box of "Βοήθ", x 275 to 319 and y 170 to 199: a click anywhere in
// it, its frame and corners included, spends one help on the pair of the lowest cell, and a click
// just outside it spends none.
TEST_F(GameReplayTest, AClickAnywhereInTheHelpBoxSpendsOneHelp) {
  const auto& p = Partners();
  std::vector<int> pair = {1, p[1]};
  std::sort(pair.begin(), pair.end());
  const struct {
    int x, y;
    bool helps;
  } cases[] = {
      {275, 170, true}, {319, 170, true},  {275, 199, true},  {319, 199, true},
      {297, 171, true}, {274, 185, false}, {297, 169, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    auto run = Play(Start(EasyY) + "17000 click " + std::to_string(c.x) + " " + std::to_string(c.y) +
                    "\n17600 shot after.raw\n17700 close\n");
    EXPECT_EQ(run->FaceUpCells("after"), c.helps ? pair : std::vector<int>{});
    EXPECT_TRUE(Shows(run->Shot("after"), 288, 184, c.helps ? "1" : "2", 0, 240));
    EXPECT_TRUE(Shows(run->Shot("after"), 48, 184, c.helps ? "200" : "0", 0, 239));
  }
}

using GameRun = Run;  // inside a test, Run is the test's own

// A Greek player's keys: the same game as with the Latin command letter, shot for shot, and the
// command did what it does.
TEST_F(GameReplayTest, TheGreekLayoutsCommandKeysPlayAsTheLatinOnes) {
  using Check = std::function<::testing::AssertionResult(GameRun&)>;
  auto expect = [](bool ok, const char* what) {
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << what;
  };
  const std::string pause =
      "19900 shot before.raw\n20000 key %K\n21000 shot during.raw\n22000 key space\n22500 shot after.raw\n"
      "23000 close\n";
  const Check paused = [&](GameRun& r) {
    return expect(Shows(r.Shot("during"), 128, 88, "PAUSE", 1, 63), "no pause");
  };
  const std::string exitAsked =
      "20000 key esc\n20500 shot ask.raw\n21000 key %K\n21500 shot during.raw\n22000 close\n";
  const std::string menuAsked =
      "20000 click 290 43\n20500 shot ask.raw\n21000 key %K\n21500 shot during.raw\n22000 close\n";
  const Check answeredNo = [&](GameRun& r) {
    return expect(DialogFrame(r.Shot("ask")) && !DialogFrame(r.Shot("during")) && r.result.exitCode == 0,
                  "the question was not answered no");
  };
  const Check backInMenu = [&](GameRun& r) { return expect(EndsInMenuExit(r), "not back in the menu"); };
  const struct {
    const char* latin;
    const char* greek;
    std::string script;
    Check check;
  } cases[] = {
      {"p", "π", pause, paused},
      {"P", "Π", pause, paused},
      {"b", "β", "20000 key %K\n20500 shot during.raw\n21000 close\n",
       [&](GameRun& r) { return expect(Shows(r.Shot("during"), 288, 184, "1", 0, 240), "no help spent"); }},
      // The q place's key hides the game, and again ends the hidden screen.
      {"q", ";@q",
       "19900 shot before.raw\n20000 key %K\n21000 shot during.raw\n22000 key %K\n22500 shot after.raw\n"
       "23000 close\n",
       [&](GameRun& r) {
         return expect(r.Shot("during").AllAre(0, 0, 319, 199, 0) &&
                           SameArea(r.Shot("before"), r.Shot("after"), 0, 0, 254, 199),
                       "not hidden and back");
       }},
      {"x", "χ", "20000 key %K\n21000 key esc\n", backInMenu},
      {"n", "ν", "20000 key esc\n20500 key %K\n",
       [&](GameRun& r) {
         return expect(Lines(r).back() == "Exiting from binora...", "the program did not end");
       }},
      {"N", "Ν", "20000 key esc\n20500 key %K\n",
       [&](GameRun& r) {
         return expect(Lines(r).back() == "Exiting from binora...", "the program did not end");
       }},
      {"o", "ο", exitAsked, answeredNo},
      {"O", "Ο", exitAsked, answeredNo},
      {"n", "ν", "20000 click 290 43\n21000 key %K\n22000 key esc\n", backInMenu},
      {"o", "ο", menuAsked, answeredNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.latin) + " / " + c.greek + " in\n" + c.script);
    auto withKey = [&c](const std::string& key) {
      std::string script = c.script;
      for (std::size_t at; (at = script.find("%K")) != std::string::npos;) script.replace(at, 2, key);
      return script;
    };
    auto latin = Play(Start(EasyY) + withKey(c.latin));
    auto greek = Play(Start(EasyY) + withKey(c.greek));
    EXPECT_TRUE(c.check(*latin)) << "Latin";
    EXPECT_TRUE(c.check(*greek)) << "Greek";
    EXPECT_EQ(greek->result.exitCode, latin->result.exitCode);
    EXPECT_EQ(greek->result.out, latin->result.out);
    const std::string script = Start(EasyY) + c.script;
    for (std::size_t at = 0; (at = script.find(" shot ", at)) != std::string::npos;) {
      at += 6;
      const std::string name = script.substr(at, script.find(".raw", at) - at);
      EXPECT_EQ(greek->Shot(name).pixels, latin->Shot(name).pixels) << name;
      EXPECT_EQ(greek->Shot(name).palette, latin->Shot(name).palette) << name;
    }
  }
}

// The ';' key of a Latin layout, the q place with Shift (':') and the c place's ψ are no commands;
// only the q place's ';' hides the game and ends the hidden screen.
TEST_F(GameReplayTest, OnlyTheQPlacesSemicolonHidesTheGameAndEndsTheHiddenScreen) {
  auto run = Play(Start(EasyY) +
                  "19900 shot before.raw\n20000 key ;\n20100 key :@q\n20200 key ψ\n21000 shot still.raw\n"
                  "21500 key ;@q\n22000 shot text.raw\n22500 key ;\n22600 key :@q\n23000 shot stilltext.raw\n"
                  "23500 key ;@q\n24000 shot after.raw\n24500 close\n");
  EXPECT_TRUE(SameArea(run->Shot("before"), run->Shot("still"), 0, 0, 254, 199));
  EXPECT_TRUE(Shows(run->Shot("still"), 288, 184, "2", 0, 240)) << "no helps given";
  EXPECT_TRUE(run->Shot("text").AllAre(0, 0, 319, 199, 0));
  EXPECT_TRUE(run->Shot("stilltext").AllAre(0, 0, 319, 199, 0));
  EXPECT_TRUE(SameArea(run->Shot("before"), run->Shot("after"), 0, 0, 254, 199));
  EXPECT_EQ(run->result.exitCode, 0);
}

// The first extra life comes with the first score above 49,900. A game on hard played by helps
// (as below) whose second level is left to run 7 s longer, so that its smaller bonus brings a
// help of level 9 to a score between 49,901 and 50,000: the lives field turns to 3 in colour 2 at
// that help and not before.
TEST_F(GameReplayTest, TheFirstExtraLifeComesWithTheFirstScoreAbove49900) {
  std::string script = "0 clock 10:00:00\n0 limit 100000\n12500 click 298 27\n14000 click 130 112\n";
  auto levelStart = [](int level) { return 15000 + 2500 * (level - 1) + (level > 2 ? 7000 : 0); };
  std::vector<std::string> shots;
  for (int level = 1; level <= 9; ++level) {
    const int t = levelStart(level) + (level == 2 ? 7000 : 0);
    script += std::to_string(levelStart(level)) + " key c\n";
    for (int b = 0; b < 10; ++b) {
      script += std::to_string(t + 2000 + 40 * b) + " key b\n";
      if (level < 9) continue;
      shots.push_back("l" + std::to_string(level) + "b" + std::to_string(b));
      script += std::to_string(t + 2020 + 40 * b) + " shot " + shots.back() + ".raw\n";
    }
  }
  auto run = Play(script + std::to_string(levelStart(10)) + " close\n");
  std::optional<int> before;
  for (const std::string& name : shots) {
    SCOPED_TRACE(name);
    const RawShot& s = run->Shot(name);
    const auto score = FieldNumber(s, 48, 184, 239, 0, 40000, 52000);
    ASSERT_TRUE(score.has_value());
    if (*score <= 49900) {
      EXPECT_TRUE(Shows(s, 144, 184, "2", 0, 239));
      before = score;
      continue;
    }
    EXPECT_TRUE(Shows(s, 144, 184, "3", 2, 239));
    ASSERT_TRUE(before.has_value()) << "the score was already above 49,900 at the first shot";
    EXPECT_LE(*score, 50000) << "this game no longer tells 49,900 from 50,000";
    return;
  }
  ADD_FAILURE() << "the score never went above 49,900";
}

// Helps end each level at once: c gives ten more (the key that closes the start page is read by
// the loop afterwards), ten b's spend them. Every level then takes 2.5 s of the script.
TEST_F(GameReplayTest, LevelFiftyHasItsOwnPageAndTheGameGoesOnAtTenSeconds) {
  std::string script = "0 clock 10:00:00\n0 limit 400000\n12500 click 298 27\n14000 click 130 82\n";
  auto levelStart = [](int level) { return 15000 + 2500 * (level - 1); };
  for (int level = 1; level <= 49; ++level) {
    const int t = levelStart(level);
    script += std::to_string(t) + " key c\n" + std::to_string(t + 2000) + " type bbbbbbbbbb\n";
  }
  // The level-50 page stays open for half a minute, and a click closes it so that the level
  // start page waits for a key of its own.
  const int t50 = levelStart(50);
  script += std::to_string(t50) + " shot l50.raw\n" + std::to_string(t50 + 30000) + " click 10 190\n" +
            std::to_string(t50 + 30500) + " shot start50.raw\n" + std::to_string(t50 + 31000) + " key c\n" +
            std::to_string(t50 + 32600) + " shot play50.raw\n" + std::to_string(t50 + 33000) +
            " type bbbbbbbbbb\n" + std::to_string(t50 + 33500) + " shot start51.raw\n" +
            std::to_string(t50 + 34000) + " close\n";
  auto run = Play(script);

  const RawShot& l50 = run->Shot("l50");
  EXPECT_TRUE(DialogFrame(l50, 88, 95));
  EXPECT_TRUE(Shows(l50, 112, 72, "Level 50", 1, 63));
  EXPECT_TRUE(Shows(l50, 112, 88, "Εχεις καταπληκτ"_cp, 1, 63, 0, 222));
  EXPECT_TRUE(Shows(l50, 112, 96, "ική μνήμη"_cp, 1, 63));
  EXPECT_TRUE(Shows(l50, 112, 108, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp, 1, 63));

  for (auto [name, level] : {std::pair{"start50", "50"}, std::pair{"start51", "51"}}) {
    const RawShot& s = run->Shot(name);
    EXPECT_TRUE(Shows(s, 160, 64, level, 1, 63)) << name;
    EXPECT_TRUE(Shows(s, 168, 80, "10", 1, 63)) << name;
    EXPECT_TRUE(Shows(s, 232, 184, level, 0, 239)) << name;
  }
  auto seconds = Seconds(run->Shot("play50"));
  EXPECT_TRUE(seconds == 10 || seconds == 9) << "the page's half minute is not taken from level 50";
}

}  // namespace
}  // namespace binora::testing
