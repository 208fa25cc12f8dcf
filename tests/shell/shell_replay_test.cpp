// End-to-end runs of binora-replay on small data files: start-up, every way out, the title page,
// the main menu and the exit question, checked by console lines, exit codes and .raw shots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/cp737.h"
#include "tests/shell/fixture_data.h"
#include "tests/support/replay_harness.h"

namespace binora::testing {

using namespace binora::gfx;
namespace {

namespace fs = std::filesystem;

const std::string kAny = "<any line>";
const std::vector<std::string> kStarted = {"Loading Greeks...", "Mouse driver found.", kAny};

// A left click ends the intro at 1.5 s and another the title page at 2 s; the menu starts
// when the second click's button comes up, at 2.05 s.
const std::string kToMenu = "0 limit 30000\n1500 click 160 100\n2000 click 160 100\n";

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void ExpectLines(const ReplayResult& r, const std::vector<std::string>& expected) {
  std::vector<std::string> lines = r.OutLines();
  ASSERT_EQ(lines.size(), expected.size()) << r.out << r.err;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (expected[i] == kAny)
      EXPECT_FALSE(lines[i].empty()) << "line " << i;
    else
      EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  }
}

struct GameRun {
  ScratchDir dir;
  ReplayResult result;
  explicit GameRun(const std::string& script, void (*prepare)(const ScratchDir&) = nullptr) {
    WriteFixtureData(dir);
    if (prepare) prepare(dir);
    result = RunReplay(dir.path(), script);
  }
  RawShot Shot(const std::string& name) const { return LoadRawShot(dir / name); }
};

void CellCorner(int cell, int& x, int& y) {
  x = 50 * ((cell - 1) % 5);
  y = 45 * ((cell - 1) / 5);
}

// The card back as start-up draws it: edge 252, fill 232, bottom row 0, and the clear colour 11
// in its right-hand column.
std::uint8_t CardBackPixel(int i, int j) {
  if (i == 49) return 11;
  if (j == 44) return 0;
  if (j == 0 || i == 0) return 252;
  return 232;
}

// What a board cell shows: 0 for the card back, else a face number.
::testing::AssertionResult CellShows(const RawShot& shot, int cell, int face) {
  int x0 = 0, y0 = 0;
  CellCorner(cell, x0, y0);
  for (int j = 0; j < 45; ++j)
    for (int i = 0; i < 50; ++i) {
      std::uint8_t want = face == 0 ? CardBackPixel(i, j) : FaceColour(face, i, j);
      if (shot.At(x0 + i, y0 + j) != want)
        return ::testing::AssertionFailure()
               << "cell " << cell << " pixel (" << i << ", " << j << ") is " << int(shot.At(x0 + i, y0 + j))
               << ", not " << int(want) << " of "
               << (face == 0 ? "the card back" : "face " + std::to_string(face));
    }
  return ::testing::AssertionSuccess();
}

// Cells 1..upTo show one image and the others another.
std::array<int, 21> Board(int upTo, int first, int rest) {
  std::array<int, 21> cells{};
  for (int n = 1; n <= 20; ++n) cells[n] = n <= upTo ? first : rest;
  return cells;
}

void ExpectBoard(const RawShot& shot, const std::array<int, 21>& cells) {
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(CellShows(shot, n, cells[n]));
}

// Text of the fixture font: every character but the space is a solid 8 x 8 cell.
::testing::AssertionResult TextCells(const RawShot& shot, int x, int y, std::uint8_t colour,
                                     std::string_view utf8, std::uint8_t (*background)(int, int)) {
  GameText text = cp737::FromUtf8(utf8);
  for (std::size_t c = 0; c < text.size(); ++c)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        int px = x + 8 * int(c) + i, py = y + j;
        std::uint8_t want = text[c] == ' ' ? background(px, py) : colour;
        if (shot.At(px, py) != want)
          return ::testing::AssertionFailure()
                 << "character " << c << " of \"" << utf8 << "\" at (" << px << ", " << py << ") is "
                 << int(shot.At(px, py)) << ", not " << int(want);
      }
  return ::testing::AssertionSuccess();
}

constexpr int kLabelLength[6] = {0, 4, 5, 5, 5, 5};
int ButtonBottom(int k) { return 34 + 16 * (k - 1); }

// Button k as the menu draws it: fill, its label in colour 1 from (280, y2 - 10), the frame.
std::uint8_t ButtonPixel(int k, int x, int y, std::uint8_t fill, std::uint8_t frame) {
  const int y2 = ButtonBottom(k), y1 = y2 - 13;
  if (y == y1 || y == y2 || x == 277 || x == 319) return frame;
  if (y >= y2 - 10 && y <= y2 - 3 && x >= 280 && x < 280 + 8 * kLabelLength[k]) return 1;
  return fill;
}

::testing::AssertionResult ButtonLooks(const RawShot& shot, int k, std::uint8_t fill, std::uint8_t frame) {
  const int y2 = ButtonBottom(k), y1 = y2 - 13;
  for (int y = y1; y <= y2; ++y)
    for (int x = 277; x <= 319; ++x) {
      std::uint8_t want = ButtonPixel(k, x, y, fill, frame);
      if (shot.At(x, y) != want)
        return ::testing::AssertionFailure() << "button " << k << " pixel (" << x << ", " << y << ") is "
                                             << int(shot.At(x, y)) << ", not " << int(want);
    }
  return ::testing::AssertionSuccess();
}

void ExpectLitButton(const RawShot& shot, int lit) {
  for (int k = 1; k <= 5; ++k) {
    if (k == lit)
      EXPECT_TRUE(ButtonLooks(shot, k, 201, 148));
    else
      EXPECT_TRUE(ButtonLooks(shot, k, 232, 102));
  }
}

using Entry = std::array<std::uint8_t, 3>;
const Entry kEntry31Lit = {63, 0, 0};
const Entry kEntry31Dark = {63, 63, 40};

// --- Ways out ------------------------------------------------------------------------------

TEST(WaysOut, EveryWayOutPrintsItsLinesAndEndsWithItsCode) {
  struct Case {
    const char* what;
    void (*prepare)(const ScratchDir&);
    std::string script;
    std::vector<std::string> lines;
    int exitCode;
  } const cases[] = {
      {"font missing",
       [](const ScratchDir& d) { fs::remove(d / "gr.fnt"); },
       "",
       {"Loading Greeks...", "The file gr.fnt does not exist;"},
       0},
      {"no mouse", nullptr, "0 nomouse\n", {"Loading Greeks...", "No mouse driver found."}, 1},
      {"Esc in the menu", nullptr, kToMenu + "3000 key esc\n",
       Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}), 0},
      {"exit confirmed by a click", nullptr, kToMenu + "3000 click 298 91\n3500 click 120 98\n",
       Concat(kStarted, {"Exiting from binora..."}), 0},
      {"exit confirmed with n", nullptr, kToMenu + "3000 click 298 91\n3500 key n\n",
       Concat(kStarted, {"Exiting from binora..."}), 0},
      {"exit confirmed with N", nullptr, kToMenu + "3000 click 298 91\n3500 key N\n",
       Concat(kStarted, {"Exiting from binora..."}), 0},
      {"break in the menu", nullptr, kToMenu + "3000 break\n", Concat(kStarted, {"^C"}), 255},
      {"break during the intro", nullptr, "1200 break\n", Concat(kStarted, {"^C"}), 255},
      {"window closed in the menu", nullptr, kToMenu + "3000 close\n",
       Concat(kStarted, {"Exiting from binora..."}), 0},
      {"window closed during the intro", nullptr, "1200 close\n",
       Concat(kStarted, {"Exiting from binora..."}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run(c.script, c.prepare);
    EXPECT_EQ(run.result.exitCode, c.exitCode);
    ExpectLines(run.result, c.lines);
    EXPECT_EQ(run.result.err, "");
  }
}

TEST(WaysOut, MissingPicturesAndPalettesAreFoundInStartUpOrder) {
  const std::vector<std::string> order = {"qx", "qx2", "qx3n", "intro.pal", "intro", "qx.pal"};
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The file alone missing, and it with every later one missing: either way it is the one named.
    for (bool laterToo : {false, true}) {
      SCOPED_TRACE(order[i] + (laterToo ? " and every later file" : " alone"));
      ScratchDir dir;
      WriteFixtureData(dir);
      for (std::size_t j = i; j < (laterToo ? order.size() : i + 1); ++j) fs::remove(dir / order[j]);
      ReplayResult r = RunReplay(dir.path(), "0 limit 30000\n");
      EXPECT_EQ(r.exitCode, 0);
      ExpectLines(r, Concat(kStarted, {"Error loading " + order[i] + " file"}));
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(WaysOut, ADataFileCountsAsPresentWhenItOpensForWritingWhateverItsSize) {
  {
    SCOPED_TRACE("an empty intro");
    GameRun run(kToMenu + "3000 key esc\n", [](const ScratchDir& d) { d.Write("intro", ""); });
    EXPECT_EQ(run.result.exitCode, 0);
    ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));
  }
  {
    SCOPED_TRACE("a write-protected qx2");
    ScratchDir dir;
    WriteFixtureData(dir);
    std::vector<std::string> command = {ReplayProgram().string(), "script.txt"};
    if (::geteuid() == 0) {
      // The superuser opens any file for writing: run the game as nobody, who may write all
      // the data files but qx2.
      if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to run as another user";
      fs::permissions(dir.path(), fs::perms::all);
      for (const auto& entry : fs::directory_iterator(dir.path()))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::group_write | fs::perms::others_read |
                                          fs::perms::others_write);
      command.insert(command.begin(),
                     {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    fs::permissions(dir / "qx2", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    dir.Write("script.txt", "0 limit 30000\n");
    fs::permissions(dir / "script.txt", fs::perms::all);
    ReplayResult r = RunCommand(dir.path(), command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ExpectLines(r, Concat(kStarted, {"Error loading qx2 file"}));
  }
}

TEST(WaysOut, TheIntroIsShownUnderItsPaletteBeforeAMissingGamePalette) {
  GameRun run("2000 shot intro.raw\n", [](const ScratchDir& d) { fs::remove(d / "qx.pal"); });
  ExpectLines(run.result, Concat(kStarted, {"Error loading qx.pal file"}));
  RawShot shot = run.Shot("intro.raw");
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(shot.At(x, y), IntroColour(x, y)) << x << ", " << y;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(shot.Entry(i), IntroPaletteEntry(i)) << "entry " << i;
}

TEST(WaysOut, AShortFontOrPaletteEndsThroughTheShutDownWithOneErrorLine) {
  struct Case {
    std::string file;
    std::size_t bytes;
    std::vector<std::string> lines;
  } const cases[] = {
      {"gr.fnt", 100, {"Loading Greeks..."}},
      {"intro.pal", 700, kStarted},
      {"qx.pal", 767, kStarted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    WriteFixtureData(dir);
    dir.Write(c.file, dir.Read(c.file).substr(0, c.bytes));
    ReplayResult r = RunReplay(dir.path(), "0 limit 30000\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, 124) << "the program went on";
    ExpectLines(r, c.lines);
    ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  }
}

// --- Start-up --------------------------------------------------------------------------------

TEST(StartUp, IntroAndTitleEachWaitUntilTheirSecondsRunOut) {
  // The intro starts at 0.9 s with 4 seconds on a count whose seconds began at the timer's
  // installation, so it ends at 4.0 s; the title's 7 seconds then end at 11.0 s.
  GameRun run("3900 shot a.raw\n4100 shot b.raw\n10900 shot c.raw\n11100 shot d.raw\n11500 key esc\n");
  EXPECT_EQ(run.result.exitCode, 0);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));
  auto isIntro = [](const RawShot& s) {
    return s.At(10, 120) == IntroColour(10, 120) && s.At(300, 5) == IntroColour(300, 5);
  };
  auto isTitle = [](const RawShot& s) {
    return s.At(10, 120) == FaceColour(13, 10, 30) && s.At(300, 5) == FaceColour(13, 0, 5);
  };
  EXPECT_TRUE(isIntro(run.Shot("a.raw")));
  EXPECT_TRUE(isTitle(run.Shot("b.raw")));
  EXPECT_TRUE(isTitle(run.Shot("c.raw")));
  EXPECT_FALSE(isTitle(run.Shot("d.raw")));
}

TEST(StartUp, OnlyAKeyOrTheLeftButtonAloneEndsTheIntroAndTheKeyIsThrownAway) {
  struct Case {
    const char* what;
    std::string input;  // from 1.5 s on
    bool introEnds;
  } const cases[] = {
      {"both buttons", "1500 down left\n1500 down right\n2450 up left\n2450 up right\n", false},
      {"right button", "1500 rclick 160 100\n", false},
      {"left button", "1500 click 160 100\n", true},
      {"Esc", "1500 key esc\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A key left over from the intro would end the title page at once: it is still up at 5 s.
    GameRun run(c.input + "2500 shot a.raw\n5000 shot b.raw\n5100 close\n");
    ExpectLines(run.result, Concat(kStarted, {"Exiting from binora..."}));
    RawShot a = run.Shot("a.raw"), b = run.Shot("b.raw");
    EXPECT_EQ(a.At(10, 120), c.introEnds ? FaceColour(13, 10, 30) : IntroColour(10, 120));
    EXPECT_EQ(b.At(10, 120), FaceColour(13, 10, 30));
  }
}

TEST(StartUp, TheTitlePageTilesFace13ClippedAndDrawsItsTexts) {
  GameRun run("1500 click 160 100\n1700 shot title.raw\n1800 close\n");
  RawShot shot = run.Shot("title.raw");
  for (int i = 0; i < 256; ++i) ASSERT_EQ(shot.Entry(i), GamePaletteEntry(i)) << "entry " << i;

  auto tile = [](int x, int y) { return FaceColour(13, x % 50, y % 45); };
  const int textRows[][2] = {{1, 8},   {10, 17}, {35, 42},   {50, 57},   {65, 72},
                             {74, 81}, {83, 90}, {172, 179}, {183, 190}, {192, 199}};
  for (int y = 0; y < 200; ++y) {
    bool text = false;
    for (const auto& r : textRows) text = text || (y >= r[0] && y <= r[1]);
    if (text) continue;
    // Rows 180..199 and columns 300..319 are the clipped tiles' top and left parts.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(shot.At(x, y), tile(x, y)) << x << ", " << y;
  }
  EXPECT_TRUE(TextCells(shot, 125, 1, 151, "BINORA 2", tile));
  EXPECT_TRUE(TextCells(shot, 5, 35, 232, "Προγραμματισμός, επεξεργασία γραφικών:", tile));
  EXPECT_TRUE(TextCells(shot, 5, 65, 232, "Δοκιμές:", tile));
  // The lines of our own words: their colours, each starting at its place.
  const struct {
    int x, y;
    std::uint8_t colour;
  } ours[] = {{10, 10, 202}, {60, 50, 200}, {5, 74, 239}, {5, 83, 239},
              {0, 172, 200}, {0, 183, 200}, {0, 192, 200}};
  for (const auto& line : ours) {
    EXPECT_TRUE(TextCells(shot, line.x, line.y, line.colour, "X", tile)) << line.x << ", " << line.y;
  }
}

// --- Main menu -------------------------------------------------------------------------------

TEST(Menu, TheMenuScreenAndItsIdleMosaicOverTime) {
  GameRun run(kToMenu +
              "2100 shot m0.raw\n3100 shot m1.raw\n4600 shot m2.raw\n6600 shot m3.raw\n10100 shot m4.raw\n"
              "10200 key esc\n");
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));

  RawShot m0 = run.Shot("m0.raw");
  // The board face down; its frame at x 250 and y 180; the buttons unlit; entry 31 untouched.
  ExpectBoard(m0, Board(20, 0, 0));
  EXPECT_TRUE(m0.AllAre(250, 0, 250, 180, 102));
  EXPECT_TRUE(m0.AllAre(0, 180, 249, 180, 102));
  ExpectLitButton(m0, 0);
  EXPECT_EQ(m0.Entry(31), GamePaletteEntry(31));
  // The panel: its frame, the title, border tiles one shade up inside it and plain outside.
  EXPECT_TRUE(m0.AllAre(260, 1, 319, 1, 102));
  EXPECT_TRUE(m0.AllAre(260, 1, 260, 107, 102));
  EXPECT_TRUE(m0.AllAre(260, 107, 319, 107, 102));
  EXPECT_TRUE(TextCells(m0, 273, 3, 0, "ΜΕΝΟΥ", [](int, int) -> std::uint8_t { return 0; }));
  EXPECT_EQ(m0.At(265, 50), BorderTileColour(45, 30) + 1);   // tile at (220, 20)
  EXPECT_EQ(m0.At(262, 15), BorderTileColour(42, 15) + 1);   // tile at (220, 0)
  EXPECT_EQ(m0.At(300, 104), BorderTileColour(30, 39) + 1);  // tile at (270, 65)
  EXPECT_EQ(m0.At(255, 50), BorderTileColour(35, 30));
  EXPECT_EQ(m0.At(10, 190), BorderTileColour(10, 35));  // tile at (0, 155)
  // The corner picture in its frame, and the sprite below it.
  EXPECT_EQ(m0.At(300, 140), FaceColour(45, 31, 29));
  EXPECT_TRUE(m0.AllAre(268, 110, 319, 110, 0));
  EXPECT_TRUE(m0.AllAre(319, 110, 319, 156, 0));
  EXPECT_EQ(m0.At(290, 180), SpriteColour(23, 16));
  // The notice under the frame stays in the panel: nothing spills over to x 0 of the next row,
  // the left edge of cell 16's back.
  for (int y = 158; y <= 166; ++y) EXPECT_EQ(m0.At(0, y), 252) << y;

  // A cell every 10 ticks: face 45 over the board in 2 s, then the current face (3) in 2 s more;
  // the face changes 5 s after the menu started and every 4 s after that.
  ExpectBoard(run.Shot("m1.raw"), Board(10, 45, 0));
  ExpectBoard(run.Shot("m2.raw"), Board(5, 3, 45));
  ExpectBoard(run.Shot("m3.raw"), Board(5, 45, 3));
  ExpectBoard(run.Shot("m4.raw"), Board(20, 4, 4));
}

// The mosaic's faces over a whole round: one more every 4 s, the board full of it at the end of
// each cycle (10.1 s after the start, and every 4 s after that), from face 4 up to 49 and then
// from 1 again.
TEST(Menu, TheMosaicShowsEveryFaceInTurnUpTo49AndThenStartsAgainAt1) {
  std::string script = "0 limit 200000\n1500 click 160 100\n2000 click 160 100\n";
  constexpr int kRounds = 48;  // faces 4..49, then 1 and 2
  for (int k = 0; k < kRounds; ++k)
    script += std::to_string(10100 + 4000 * k) + " shot f" + std::to_string(k) + ".raw\n";
  script += std::to_string(10200 + 4000 * (kRounds - 1)) + " key esc\n";
  GameRun run(script);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));
  for (int k = 0; k < kRounds; ++k) {
    const int face = (3 + k) % 49 + 1;
    SCOPED_TRACE("at " + std::to_string(10100 + 4000 * k) + " ms, face " + std::to_string(face));
    ExpectBoard(run.Shot("f" + std::to_string(k) + ".raw"), Board(20, face, face));
  }
}

TEST(Menu, ButtonsLightUnderThePointerAndEntry31FollowsTheLight) {
  struct Case {
    int x, y;
    int lit;
  } const cases[] = {
      {298, 40, 2}, {298, 35, 0}, {298, 36, 0}, {298, 37, 2}, {298, 21, 1}, {298, 34, 1}, {298, 98, 5},
      {298, 99, 0}, {276, 60, 0}, {277, 60, 3}, {319, 85, 5}, {260, 80, 0}, {300, 72, 4},
  };
  std::string script = kToMenu;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    int t = 2200 + 100 * int(i);
    script +=
        std::to_string(t) + " move " + std::to_string(cases[i].x) + " " + std::to_string(cases[i].y) + "\n";
    script += std::to_string(t + 50) + " shot s" + std::to_string(i) + ".raw\n";
  }
  script += "4000 key esc\n";
  GameRun run(script);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("pointer at " + std::to_string(cases[i].x) + ", " + std::to_string(cases[i].y));
    RawShot shot = run.Shot("s" + std::to_string(i) + ".raw");
    ExpectLitButton(shot, cases[i].lit);
    EXPECT_EQ(shot.Entry(31), cases[i].lit != 0 ? kEntry31Lit : kEntry31Dark);
  }
}

TEST(Menu, BothButtonsTogetherRunNoButton) {
  // On the start button a game would begin, on the exit button the question would open; either
  // would keep the Esc that follows from ending the program.
  GameRun run(kToMenu +
              "2200 move 298 27\n2250 down left\n2250 down right\n2300 up left\n2300 up right\n"
              "2400 move 298 91\n2450 down left\n2450 down right\n2500 up left\n2500 up right\n"
              "2550 shot both.raw\n2600 key esc\n");
  EXPECT_EQ(run.result.exitCode, 0);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));
  RawShot shot = run.Shot("both.raw");
  ExpectLitButton(shot, 5);
  EXPECT_NE(shot.At(100, 60), 94);
}

TEST(Menu, TheExitQuestionDeclinedPutsBackTheScreenAndTheMenuGoesOn) {
  // Cells 8 to 15 under the question are laid by 1.55 s into the menu and not again before
  // 2.8 s; the menu's own time stops while the question is up (3.8 s to 4.35 s).
  GameRun run(kToMenu +
              "3700 shot before.raw\n3800 click 298 91\n4100 shot open.raw\n4300 click 138 98\n"
              "4500 shot after.raw\n4950 shot later.raw\n5000 key esc\n");
  EXPECT_EQ(run.result.exitCode, 0);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));

  RawShot open = run.Shot("open.raw");
  EXPECT_EQ(open.At(100, 60), 94);
  EXPECT_EQ(open.At(101, 61), 154);
  EXPECT_EQ(open.At(102, 62), 94);
  EXPECT_EQ(open.At(225, 120), 94);
  EXPECT_EQ(open.At(150, 85), 63);
  EXPECT_TRUE(TextCells(open, 104, 72, 1, "Εξοδος σίγουρα?", [](int, int) -> std::uint8_t { return 63; }));
  for (int left : {110, 170}) {
    EXPECT_TRUE(open.AllAre(left, 93, left + 30, 93, 0));
    EXPECT_TRUE(open.AllAre(left, 105, left + 30, 105, 0));
    EXPECT_EQ(open.At(left + 1, 94), 247);
    EXPECT_EQ(open.At(left + 29, 104), 247);
  }
  EXPECT_TRUE(TextCells(open, 112, 96, 1, "ΝΑΙ", [](int, int) -> std::uint8_t { return 247; }));
  EXPECT_TRUE(TextCells(open, 176, 96, 1, "ΟΧΙ", [](int, int) -> std::uint8_t { return 247; }));

  RawShot before = run.Shot("before.raw"), after = run.Shot("after.raw");
  for (int y = 60; y <= 120; ++y)
    for (int x = 100; x <= 225; ++x) ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << ", " << y;
  // The answering click left the pointer over the board: the fence and the light follow it.
  ExpectLitButton(after, 0);
  // The mosaic went on from where the question stopped it: cell 17 was laid before the click,
  // six more cells after it.
  ExpectBoard(run.Shot("later.raw"), Board(3, 3, 45));
}

// Only the inner part of the question's ΝΑΙ answers yes, x 110 to 137 and y 94 to 102, its
// corners included; a click on the box's top line, just below those rows or beside them answers no.
TEST(Menu, TheExitQuestionsYesAnswersOverItsInnerPartToItsCorners) {
  const struct {
    int x, y;
    bool yes;
  } cases[] = {
      {110, 94, true},  {137, 94, true},   {110, 102, true}, {137, 102, true},
      {120, 93, false}, {120, 103, false}, {109, 98, false},
  };
  const std::vector<std::string> yes = {"Exiting from binora..."};
  const std::vector<std::string> no = {"Exiting from binora...", "Have a nice computing..."};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    GameRun run(kToMenu + "3000 click 298 91\n3300 click " + std::to_string(c.x) + " " + std::to_string(c.y) +
                "\n4000 key esc\n");
    EXPECT_EQ(run.result.exitCode, 0);
    ExpectLines(run.result, Concat(kStarted, c.yes ? yes : no));
  }
}

TEST(Menu, AQuestionAnsweredNoWithAKeyLeavesNoKeyForTheNextOne) {
  // The question takes the caller's last key as a first answer, so the "o" that closed the
  // first one must not close the second at once.
  GameRun run(kToMenu +
              "3000 click 298 91\n3300 key o\n3600 click 298 91\n3900 shot again.raw\n4000 key n\n");
  EXPECT_EQ(run.result.exitCode, 0);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora..."}));
  RawShot again = run.Shot("again.raw");
  EXPECT_EQ(again.At(100, 60), 94);
  EXPECT_EQ(again.At(150, 85), 63);
}

// Pixels of the sprite's own colours left of x 200, where bouncing copies never come early on.
int SpritePixelsOnTheLeft(const RawShot& shot) {
  int n = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) n += shot.At(x, y) >= 241 && shot.At(x, y) <= 244;
  return n;
}

// The first copies of a bouncing sprite run up and left from (266, 163), one pixel a step; each
// leaves its right-hand column showing.
::testing::AssertionResult Bounced(const RawShot& shot) {
  for (int k = 1; k <= 5; ++k) {
    int x = 316 - k;
    for (int y = 164 - k; y <= std::min(199, 201 - k); ++y)
      if (shot.At(x, y) != SpriteColour(49, y - (164 - k)))
        return ::testing::AssertionFailure()
               << "copy " << k << " is not at (" << 267 - k << ", " << 164 - k << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(Menu, TheHiddenScreenBouncesThenJumpsAndEndsWhenThePointerMoves) {
  GameRun run(kToMenu +
              // Within 0.1 s of the menu's start: afterwards the board is redrawn from an empty
              // mosaic, face 2 on every cell.
              "2080 click 290 130\n2400 shot h1.raw\n2500 move 291 130\n2560 shot h1end.raw\n"
              "3000 click 291 131\n3600 shot h2.raw\n3700 move 290 131\n3800 shot h2end.raw\n"
              // A key ends the screen too, and the menu then reads it.
              "4000 click 290 131\n4300 shot h3.raw\n4400 key esc\n");
  EXPECT_EQ(run.result.exitCode, 0);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));

  RawShot h1 = run.Shot("h1.raw"), h2 = run.Shot("h2.raw"), h3 = run.Shot("h3.raw");
  for (const RawShot* s : {&h1, &h2, &h3}) EXPECT_TRUE(s->AllAre(319, 110, 319, 156, 148));
  EXPECT_TRUE(Bounced(h1));
  EXPECT_EQ(SpritePixelsOnTheLeft(h1), 0);
  EXPECT_FALSE(Bounced(h2));
  EXPECT_GT(SpritePixelsOnTheLeft(h2), 0);
  EXPECT_TRUE(Bounced(h3));

  RawShot h1end = run.Shot("h1end.raw"), h2end = run.Shot("h2end.raw");
  ExpectBoard(h1end, Board(20, 2, 2));
  for (const RawShot* s : {&h1end, &h2end}) {
    EXPECT_TRUE(s->AllAre(319, 110, 319, 156, 0));
    EXPECT_EQ(SpritePixelsOnTheLeft(*s), 0);
    EXPECT_EQ(s->At(290, 180), SpriteColour(23, 16));
  }
}

TEST(Menu, TheStartButtonSlidesAndAGameStartsTheHiddenScreenCountAgain) {
  // One hidden screen before the game, so that without the reset the next one would jump.
  GameRun run(kToMenu +
              "2100 click 290 130\n2300 move 291 130\n"
              // Start, easy, the level page, the deal, then the hidden key back to the menu.
              "2500 click 298 27\n2868 shot slide.raw\n3400 click 130 82\n3700 key space\n5600 key x\n"
              "6000 click 290 130\n6300 shot after.raw\n6400 key esc\n");
  EXPECT_EQ(run.result.exitCode, 0);
  ExpectLines(run.result, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));

  // The slide starts when the button comes up at 2.55 s, one draw every 5 ms: by 2.868 s the
  // button, cut without its top frame row, has gone down to y 84 and come up once to y 85.
  // Every row it passed keeps the copy of its first row.
  RawShot slide = run.Shot("slide.raw");
  for (int y = 22; y <= 97; ++y) {
    int buttonRow = y <= 84 ? 22 : y - 85 + 22;
    for (int x = 277; x <= 319; ++x)
      ASSERT_EQ(slide.At(x, y), ButtonPixel(1, x, buttonRow, 232, 102)) << x << ", " << y;
  }
  EXPECT_TRUE(Bounced(run.Shot("after.raw")));
}

// --- The data files the build makes ------------------------------------------------------------

TEST(GeneratedData, TheGameStartsAndLeavesOnTheBuildsOwnFiles) {
  for (const char* name : {"gr.fnt", "qx", "qx2", "qx3n", "intro", "intro.pal", "qx.pal"})
    if (!fs::exists(DataDir() / name)) GTEST_SKIP() << "the build has not made " << name << " yet";
  ScratchDir dir;
  dir.CopyGameData();
  ReplayResult r = RunReplay(dir.path(), kToMenu + "3000 shot menu.raw\n3100 key esc\n");
  EXPECT_EQ(r.exitCode, 0);
  ExpectLines(r, Concat(kStarted, {"Exiting from binora...", "Have a nice computing..."}));
  RawShot shot = LoadRawShot(dir / "menu.raw");
  EXPECT_TRUE(shot.AllAre(250, 0, 250, 180, 102));
}

}  // namespace
}  // namespace binora::testing
