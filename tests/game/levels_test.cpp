// The difficulty dialog, the seconds and points of every level, the pictures per level and the pages.
#include "game/levels.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/scoring.h"
#include "game_fixture.h"

namespace binora::test {
namespace {

using LevelsTest = GameTest;

struct Setting {
  std::int16_t seconds, points;
  std::uint16_t delay;
  std::uint8_t timeStep, pointStep;
};
constexpr Setting Easy{70, 200, 500, 6, 20}, Normal{55, 300, 400, 4, 30}, Hard{40, 400, 300, 3, 40};

bool Is(std::int16_t seconds, const Setting& s) {
  return seconds == s.seconds && game.MatchPoints == s.points && game.MismatchDelay == s.delay &&
         game.TimeStep == s.timeStep && game.PointStep == s.pointStep;
}

TEST_F(LevelsTest, DifficultyButtonsAnswerOnlyInsideTheirSensitiveRows) {
  struct Probe {
    int x, y;
    std::uint16_t buttons;
    const Setting* chosen;  // nullptr: not a choice
  };
  const std::vector<Probe> probes = {
      {104, 78, 1, &Easy},    {171, 88, 1, &Easy},    {130, 76, 1, nullptr}, {130, 77, 1, nullptr},
      {172, 80, 1, nullptr},  {103, 80, 1, nullptr},  {130, 89, 1, nullptr}, {130, 90, 1, nullptr},
      {130, 91, 1, &Normal},  {171, 103, 1, &Normal}, {172, 95, 1, nullptr}, {130, 104, 1, nullptr},
      {130, 105, 1, nullptr}, {104, 106, 1, &Hard},   {130, 118, 1, &Hard},  {130, 119, 1, nullptr},
      {130, 80, 2, nullptr},  {130, 80, 3, nullptr},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y << " buttons " << p.buttons);
    machine->Restart();
    machine->samples.push_back({p.buttons, std::uint16_t(2 * p.x), std::uint16_t(p.y)});
    // Keys are not read at all, Esc included.
    machine->Type({27, 'n'});
    // A click that must end the dialog if the probe did not: a different button from the probe's.
    const Setting* fallback = p.chosen == &Hard ? &Easy : &Hard;
    machine->samples.push_back({1, std::uint16_t(2 * 130), std::uint16_t(fallback == &Hard ? 110 : 80)});
    const std::int16_t seconds = ChooseDifficulty();
    EXPECT_TRUE(Is(seconds, p.chosen ? *p.chosen : *fallback));
    EXPECT_EQ(machine->samples.size(), p.chosen ? 1u : 0u);
    EXPECT_EQ(machine->Keys().size(), 2u);
  }
}

TEST_F(LevelsTest, DifficultyDialogIsDrawnAtItsPlace) {
  Paint(5);
  machine->samples.push_back({1, 2 * 130, 95});
  ChooseDifficulty();
  EXPECT_EQ(At(70, 40), 94);
  EXPECT_EQ(At(248, 140), 94);
  EXPECT_EQ(At(71, 41), 154);
  EXPECT_EQ(At(72, 42), 94);
  EXPECT_EQ(At(73, 43), 63);
  EXPECT_EQ(At(249, 140), 5);
  EXPECT_EQ(At(104, 63), 1);  // "Επίλεξε επίπεδο"
  for (int top : {76, 91, 106}) {
    EXPECT_EQ(At(104, top), 0);
    EXPECT_EQ(At(172, top + 12), 0);
    EXPECT_EQ(At(105, top + 1), 247);
    EXPECT_EQ(At(106, top + 2), 1);  // the button's text
  }
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1) << "the dialog's hides and shows balance";
}

// Seconds / MatchPoints of every level; from level 20 on the level-20 values hold for good.
struct Row {
  int level;
  std::int16_t easySeconds, easyPoints, normalSeconds, normalPoints, hardSeconds, hardPoints;
};
constexpr Row Table[] = {
    {1, 70, 200, 55, 300, 40, 400},  {2, 64, 220, 51, 330, 37, 440},  {3, 64, 220, 51, 330, 37, 440},
    {4, 58, 240, 47, 360, 34, 480},  {5, 58, 240, 44, 360, 34, 480},  {6, 52, 260, 40, 390, 31, 520},
    {7, 52, 260, 40, 390, 31, 520},  {8, 46, 280, 36, 420, 28, 560},  {9, 46, 280, 36, 420, 28, 560},
    {10, 40, 300, 32, 450, 25, 600}, {11, 40, 300, 32, 450, 25, 600}, {12, 34, 320, 28, 480, 22, 640},
    {13, 34, 320, 28, 480, 22, 640}, {14, 28, 340, 24, 510, 19, 680}, {15, 28, 340, 22, 510, 19, 680},
    {16, 22, 360, 18, 540, 16, 720}, {17, 22, 360, 18, 540, 16, 720}, {18, 16, 380, 14, 570, 13, 760},
    {19, 16, 380, 14, 570, 13, 760}, {20, 10, 400, 10, 600, 10, 800},
};

TEST_F(LevelsTest, EveryLevelOfEverySettingHasTheSecondsAndPointsOfTheTable) {
  for (int setting = 0; setting < 3; ++setting) {
    SCOPED_TRACE(setting);
    game = GameState{};
    board.FaceOffset = 0;
    const int buttonY[3] = {80, 95, 110};
    machine->samples = {{1, 2 * 130, std::uint16_t(buttonY[setting])},
                        {0, 2 * 130, std::uint16_t(buttonY[setting])}};
    game.LevelTime = ChooseDifficulty();
    std::set<int> laterOffsets;
    for (int lvl = 1; lvl <= 60; ++lvl) {
      game.Level = std::int16_t(lvl);
      const Row& row = Table[std::min(lvl, 20) - 1];
      // The level-50 page waits for a key, and only that page reads the keyboard.
      if (lvl == 50) machine->Type(" ");
      const int checksBefore = machine->keyChecks;
      PrepareLevel();
      EXPECT_EQ(machine->keyChecks > checksBefore, lvl == 50) << "level " << lvl;
      const std::int16_t seconds[3] = {row.easySeconds, row.normalSeconds, row.hardSeconds};
      const std::int16_t points[3] = {row.easyPoints, row.normalPoints, row.hardPoints};
      EXPECT_EQ(game.LevelTime, seconds[setting]) << "level " << lvl;
      EXPECT_EQ(game.MatchPoints, points[setting]) << "level " << lvl;
      if (lvl <= 5) {
        EXPECT_EQ(board.FaceOffset, 10 * (lvl - 1)) << "level " << lvl;
      } else {
        EXPECT_GE(board.FaceOffset, 0);
        EXPECT_LE(board.FaceOffset, 39);
        laterOffsets.insert(board.FaceOffset);
      }
    }
    EXPECT_GT(laterOffsets.size(), 10u) << "pictures from level 6 on are drawn at random";
  }
}

TEST_F(LevelsTest, ANewGameStartsThePicturesAgainFromTheFirstRun) {
  board.FaceOffset = 27;  // left by a late level of the previous game
  game.Level = 1;
  PrepareLevel();
  EXPECT_EQ(board.FaceOffset, 0);
}

TEST_F(LevelsTest, LevelStartPageShowsTheLevelAndSecondsOverTheFaceDownBoard) {
  Paint(5);
  game.Level = 12;
  machine->Type("b");
  ShowLevelStart(34);
  EXPECT_EQ(machine->Keys().size(), 1u) << "the key that closes the page is left for the level loop";
  // The board is face down, the dialog closed again over it, and the panel untouched.
  EXPECT_TRUE(AllAre(0, 0, 249, 179, BackColour));
  EXPECT_TRUE(AllAre(250, 0, 319, 199, 5));

  // The texts, seen by opening the page without letting it close.
  machine->Restart();
  EXPECT_THROW(ShowLevelStart(7), std::runtime_error);
  for (int x : {112, 120, 128, 136, 144}) EXPECT_EQ(At(x, 64), 1) << "Level";
  EXPECT_EQ(At(160, 64), 1);
  EXPECT_EQ(At(168, 64), 1);  // 12
  EXPECT_EQ(At(176, 64), 63);
  EXPECT_EQ(At(168, 80), 1);  // 7
  EXPECT_EQ(At(176, 80), 63);
  for (int x : {112, 160}) EXPECT_EQ(At(x, 80), 1) << "χρόνος:";
  for (int x : {192, 200, 208}) EXPECT_EQ(At(x, 80), 1) << "sec";
  for (int x : {112, 200}) EXPECT_EQ(At(x, 104), 1) << "ΠΑΤΑ ΠΛΗΚΤΡΟ";
}

TEST_F(LevelsTest, LostLivesAreCountedDownToMinusOneInColourTwo) {
  game.Lives = 2;
  Paint(5);
  const std::int16_t expected[3] = {1, 0, -1};
  for (std::int16_t want : expected) {
    machine->Click(10, 10);
    machine->delayedMs = 0;
    LoseLife();
    EXPECT_EQ(game.Lives, want);
    EXPECT_EQ(machine->delayedMs, 800u);
    EXPECT_EQ(At(144, 184), 2);
    EXPECT_EQ(At(152, 184), want < 0 ? 2 : 239);  // "-1" takes a second cell
    EXPECT_TRUE(AllAre(145, 185, 159, 192, 239));
    EXPECT_TRUE(AllAre(100, 60, 225, 120, 5)) << "the page is closed again";
  }
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1);
}

TEST_F(LevelsTest, LifeLostPageBeginsWithTheGreekT) {
  // Greek capital tau is byte 146; the game-over page has the Latin T (84) in its place.
  auto glyphOf = [](std::uint8_t code) { return std::size_t(code - FirstGlyphCode) * GlyphBytes; };
  (*font.Table)[glyphOf(146)] = 0;
  (*font.Table)[glyphOf(146) + 1] = 1;  // the Greek one inks one pixel further right
  Paint(5);
  machine->samples.clear();
  EXPECT_THROW(LoseLife(), std::runtime_error);
  EXPECT_EQ(At(112, 72), 63);
  EXPECT_EQ(At(113, 72), 1);
  EXPECT_EQ(At(104, 80), 1);  // "Εχασες 1 ζωή"
  EXPECT_EQ(At(112, 106), 1);
}

}  // namespace
}  // namespace binora::test
