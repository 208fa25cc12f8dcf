// Scoring and extra lives, and the status line's number fields.
#include "game/scoring.h"

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace binora::test {
namespace {

using ScoringTest = GameTest;

TEST_F(ScoringTest, DrawNumberClearsABoxOnlyAsWideAsTheNumberButNineTakesTwoCells) {
  struct Case {
    std::int32_t value;
    int cells;
  };
  for (const Case c : {Case{0, 1}, Case{7, 1}, Case{9, 2}, Case{10, 2}, Case{99, 2}, Case{100, 3},
                       Case{-9, 2}, Case{-10, 3}, Case{49920, 5}}) {
    Paint(5);
    DrawNumber(c.value, 48, 184, 239, 0);
    const std::string text = std::to_string(c.value);
    const int right = 48 + 8 * c.cells - 1;
    for (int y = 183; y <= 194; ++y)
      for (int x = 46; x <= right + 2; ++x) {
        std::uint8_t want = 5;
        if (x >= 48 && x <= right && y >= 184 && y <= 192) want = 239;
        // The fixture's glyphs ink only their top-left pixel.
        if (y == 184 && x >= 48 && (x - 48) % 8 == 0 && std::size_t((x - 48) / 8) < text.size()) want = 0;
        ASSERT_EQ(At(x, y), want) << "value " << c.value << " at " << x << "," << y;
      }
  }
}

TEST_F(ScoringTest, PairPointsAndTimeBonus) {
  game.ExtraLifeThreshold = 49900;
  game.MatchPoints = 200;
  game.Score = 1000;
  Paint(5);
  AddPairPoints();
  EXPECT_EQ(game.Score, 1200);
  EXPECT_EQ(At(48, 184), 0);  // the score redrawn: four digits on the field colour
  EXPECT_EQ(At(49, 184), 239);
  EXPECT_EQ(At(48 + 31, 192), 239);
  EXPECT_EQ(At(48 + 32, 192), 5);

  struct Bonus {
    std::int16_t points, seconds;
    std::int32_t added;
  };
  for (const Bonus b : {Bonus{200, 25, 350}, Bonus{800, 10, 570}, Bonus{300, 1, 21}, Bonus{400, 0, 0}}) {
    game.MatchPoints = b.points;
    tick.SecondsLeft = b.seconds;
    game.Score = 5000;
    Paint(5);
    AddTimeBonus();
    EXPECT_EQ(game.Score, 5000 + b.added) << b.points << " x " << b.seconds;
    EXPECT_EQ(At(48, 184), 5) << "the bonus is shown only at the next level start";
  }
}

TEST_F(ScoringTest, ExtraLifeOnlyAboveTheThresholdAndOneAtATime) {
  struct Case {
    std::int32_t score, threshold;
    std::int16_t lives;
    std::int32_t thresholdAfter;
  };
  for (const Case c :
       {Case{49900, 49900, 2, 49900}, Case{49901, 49900, 3, 99900}, Case{49920, 49900, 3, 99900},
        Case{260000, 49900, 3, 99900}, Case{120000, 149900, 2, 149900}}) {
    game.Score = c.score;
    game.ExtraLifeThreshold = c.threshold;
    game.Lives = 2;
    Paint(5);
    CheckExtraLife();
    EXPECT_EQ(game.Lives, c.lives) << c.score;
    EXPECT_EQ(game.ExtraLifeThreshold, c.thresholdAfter) << c.score;
    if (c.lives == 3) {
      // A changed count is drawn in colour 2 on the cleared field 144..159 x 184..192.
      EXPECT_EQ(At(144, 184), 2);
      EXPECT_TRUE(AllAre(145, 184, 159, 192, 239));
      EXPECT_EQ(At(160, 184), 5);
    } else {
      EXPECT_EQ(At(144, 184), 5);
    }
  }
}

TEST_F(ScoringTest, ABonusPastTheThresholdGivesItsLifeAtTheNextPair) {
  game.ExtraLifeThreshold = 49900;
  game.Lives = 1;
  game.Score = 49800;
  game.MatchPoints = 200;
  tick.SecondsLeft = 10;
  AddTimeBonus();
  EXPECT_EQ(game.Score, 49940);
  EXPECT_EQ(game.Lives, 1);
  AddPairPoints();
  EXPECT_EQ(game.Lives, 2);
  EXPECT_EQ(game.ExtraLifeThreshold, 99900);
}

}  // namespace
}  // namespace binora::test
