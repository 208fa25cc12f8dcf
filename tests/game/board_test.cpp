// The board: card corners, the sensitive areas, the deal's layout and pictures, and the help.
#include "game/board.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "game_fixture.h"
#include "platform/platform.h"

namespace binora::test {

using namespace binora::game;
namespace {

using BoardTest = GameTest;

TEST_F(BoardTest, CardPositionGivesTheCornersOfTheTwentyCellsAndNothingElse) {
  const int columnX[5] = {0, 50, 100, 150, 200};
  const int rowY[4] = {0, 45, 90, 135};
  for (std::int16_t cell = 1; cell <= 20; ++cell) {
    std::int16_t x = -7, y = -7;
    CardPosition(cell, x, y);
    EXPECT_EQ(x, columnX[(cell - 1) % 5]) << "cell " << cell;
    EXPECT_EQ(y, rowY[(cell - 1) / 5]) << "cell " << cell;
  }
  for (std::int16_t cell : {0, 21, -1, 100}) {
    std::int16_t x = 123, y = 45;
    CardPosition(cell, x, y);
    EXPECT_EQ(x, 123) << "cell " << cell;
    EXPECT_EQ(y, 45) << "cell " << cell;
  }
}

// Every edge of every sensitive range, and the pixel on each side of it.
TEST_F(BoardTest, CardAtAnswersExactlyInsideTheSensitiveRanges) {
  struct Probe {
    std::int16_t v;
    int index;  // column or row, -1 for none
  };
  const std::vector<Probe> xs = {{-1, -1},  {0, 0},   {47, 0},  {48, -1},  {49, 1},  {97, 1},
                                 {98, -1},  {99, 2},  {147, 2}, {148, -1}, {149, 3}, {197, 3},
                                 {198, -1}, {199, 4}, {247, 4}, {248, -1}, {319, -1}};
  const std::vector<Probe> ys = {{-1, -1}, {0, 0},   {43, 0},   {44, -1}, {45, 1},  {89, 1},   {90, -1},
                                 {91, 2},  {135, 2}, {136, -1}, {137, 3}, {181, 3}, {182, -1}, {199, -1}};
  for (const Probe& px : xs)
    for (const Probe& py : ys) {
      std::int16_t cell = 99;
      std::uint8_t valid = 7;
      CardAt(px.v, py.v, cell, valid);
      if (px.index < 0 || py.index < 0) {
        EXPECT_EQ(valid, 0) << px.v << "," << py.v;
        EXPECT_EQ(cell, 99) << px.v << "," << py.v;
      } else {
        EXPECT_EQ(valid, 1) << px.v << "," << py.v;
        EXPECT_EQ(cell, 5 * py.index + px.index + 1) << px.v << "," << py.v;
      }
    }
}

// Each pair number twice, no empty cell, every face drawn where its cell is, the look at the
// board lasting 1.5 s, and the layouts varying from one deal (one time of day) to the next.
TEST_F(BoardTest, EveryDealHoldsTenPairsShowsThemAndVaries) {
  constexpr int Deals = 400;
  std::set<std::array<std::uint8_t, 21>> layouts;
  std::array<std::array<int, 11>, 21> seen{};  // seen[cell][pair]
  for (int d = 0; d < Deals; ++d) {
    board.FaceOffset = std::int16_t(d % 41);
    machine->delayedMs = 0;
    Paint(0);
    DealCards();
    EXPECT_EQ(machine->delayedMs, 1500u);
    std::array<int, 11> count{};
    for (int cell = 1; cell <= 20; ++cell) {
      std::uint8_t p = board.PairOf[cell];
      ASSERT_GE(p, 1) << "deal " << d << " cell " << cell;
      ASSERT_LE(p, 10) << "deal " << d << " cell " << cell;
      ++count[p];
      ++seen[cell][p];
      std::int16_t x = 0, y = 0;
      CardPosition(std::int16_t(cell), x, y);
      ASSERT_TRUE(AllAre(x, y, x + 49, y + 44, std::uint8_t(p + board.FaceOffset)))
          << "deal " << d << " cell " << cell;
    }
    for (int p = 1; p <= 10; ++p) ASSERT_EQ(count[p], 2) << "deal " << d << " pair " << p;
    layouts.insert(board.PairOf);
  }
  EXPECT_GT(layouts.size(), std::size_t(Deals * 9 / 10));
  // A fair deal puts every pair in every cell now and then (expected 20 times each here).
  for (int cell = 1; cell <= 20; ++cell)
    for (int p = 1; p <= 10; ++p) EXPECT_GT(seen[cell][p], 3) << "cell " << cell << " pair " << p;
}

TEST_F(BoardTest, DealIsReseededFromTheTimeOfDay) {
  platform::SeedRandom(1);
  machine->clock = 5000;
  DealCards();
  auto first = board.PairOf;
  platform::SeedRandom(987654);
  machine->clock = 5000;
  DealCards();
  EXPECT_EQ(board.PairOf, first);
}

TEST_F(BoardTest, FaceOffsetPicksTheRunOfTenPictures) {
  for (std::int16_t offset : {0, 40, 39}) {
    board.FaceOffset = offset;
    Paint(0);
    DealCards();
    std::set<int> faces;
    for (std::int16_t cell = 1; cell <= 20; ++cell) {
      std::int16_t x = 0, y = 0;
      CardPosition(cell, x, y);
      faces.insert(At(x + 25, y + 20));
    }
    EXPECT_EQ(faces.size(), 10u);
    EXPECT_EQ(*faces.begin(), offset + 1);
    EXPECT_EQ(*faces.rbegin(), offset + 10);
  }
}

TEST_F(BoardTest, DrawBoardFaceDownCoversExactlyTheTwentyCards) {
  Paint(7);
  DrawBoardFaceDown();
  EXPECT_TRUE(AllAre(0, 0, 249, 179, BackColour));
  EXPECT_TRUE(AllAre(250, 0, 319, 199, 7));
  EXPECT_TRUE(AllAre(0, 180, 249, 199, 7));
}

TEST_F(BoardTest, HelpRevealsThePairOfTheLowestUnfoundCell) {
  // Pairs 1..10 laid out so that cell 3's partner is cell 17.
  const std::array<std::uint8_t, 21> layout = {0,  1, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                               10, 3, 4, 5, 6, 7, 2, 8, 9, 10};
  board.PairOf = layout;
  board.FaceOffset = 20;
  board.Matched[1] = board.Matched[2] = 1;
  DrawBoardFaceDown();
  std::int16_t a = 0, b = 0;
  EXPECT_TRUE(RevealPair(&a, &b));
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 17);
  EXPECT_EQ(board.Matched[3], 1);
  EXPECT_EQ(board.Matched[17], 1);
  EXPECT_TRUE(AllAre(100, 0, 149, 44, 22));
  EXPECT_TRUE(AllAre(50, 135, 99, 179, 22));
  int faceUp = 0;
  for (std::int16_t cell = 1; cell <= 20; ++cell) {
    std::int16_t x = 0, y = 0;
    CardPosition(cell, x, y);
    faceUp += At(x + 1, y + 1) != BackColour;
  }
  EXPECT_EQ(faceUp, 2);

  // The next help goes on with the next unfound cell, 4, and its partner 12.
  EXPECT_TRUE(RevealPair(&a, &b));
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 12);
}

TEST_F(BoardTest, HelpOnAFinishedBoardDrawsNothing) {
  for (int cell = 1; cell <= 20; ++cell) {
    board.PairOf[cell] = std::uint8_t((cell + 1) / 2);
    board.Matched[cell] = 1;
  }
  DrawBoardFaceDown();
  std::int16_t a = -3, b = -3;
  EXPECT_FALSE(RevealPair(&a, &b));
  EXPECT_EQ(a, -3);
  EXPECT_TRUE(AllAre(0, 0, 249, 179, BackColour));
}

}  // namespace
}  // namespace binora::test
