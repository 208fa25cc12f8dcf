// The time bar: which rows each second paints, for level times with and without a remainder.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/level_loop.h"
#include "game_fixture.h"

namespace binora::test {
namespace {

using TimeBarTest = GameTest;

// The rows one AdvanceTimeBar paints in the well's colour 71, found on a bar freshly made full.
std::pair<int, int> PaintedRows() {
  for (int y = 0; y < 200; ++y)
    for (int x = 250; x < 320; ++x) screen.Bytes[std::size_t(y) * 320 + std::size_t(x)] = 231;
  AdvanceTimeBar();
  int first = -1, last = -1;
  for (int y = 0; y < 200; ++y) {
    bool painted = At(255, y) == 71;
    for (int x = 255; x <= 272; ++x) EXPECT_EQ(At(x, y) == 71, painted) << x << "," << y;
    EXPECT_EQ(At(254, y), 231);
    EXPECT_EQ(At(273, y), 231);
    if (painted) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

// Expected boxes: `fast` seconds of (step + 1) rows' advance, then the rest at `step` rows.
std::vector<std::pair<int, int>> Boxes(int seconds, int step, int fast) {
  std::vector<std::pair<int, int>> boxes;
  int top = 10;
  for (int k = 1; k <= seconds; ++k) {
    boxes.push_back({top, top + step});
    top += k <= fast ? step + 1 : step;
  }
  return boxes;
}

TEST_F(TimeBarTest, EachSecondPaintsItsShareAndTheLastEndsAtRow190) {
  struct Case {
    std::int16_t seconds;
    int step, fast;
  };
  for (const Case c :
       {Case{70, 2, 40}, Case{64, 2, 52}, Case{10, 18, 0}, Case{40, 4, 20}, Case{13, 13, 11}}) {
    SCOPED_TRACE(c.seconds);
    ResetTimeBar(c.seconds);
    const auto boxes = Boxes(c.seconds, c.step, c.fast);
    for (std::size_t k = 0; k < boxes.size(); ++k) EXPECT_EQ(PaintedRows(), boxes[k]) << "second " << k + 1;
    EXPECT_EQ(boxes.back().second, 190);
  }
}

TEST_F(TimeBarTest, TheDescribedBoxesForSeventySeconds) {
  ResetTimeBar(70);
  std::vector<std::pair<int, int>> rows;
  for (int k = 0; k < 70; ++k) rows.push_back(PaintedRows());
  EXPECT_EQ(rows[0], std::make_pair(10, 12));
  EXPECT_EQ(rows[1], std::make_pair(13, 15));
  EXPECT_EQ(rows[39], std::make_pair(127, 129));
  EXPECT_EQ(rows[40], std::make_pair(130, 132));
  EXPECT_EQ(rows[41], std::make_pair(132, 134));
  EXPECT_EQ(rows[69], std::make_pair(188, 190));
}

TEST_F(TimeBarTest, AResetAfterATimeOutStartsTheBarAgainFromTheTop) {
  ResetTimeBar(64);
  for (int k = 0; k < 30; ++k) AdvanceTimeBar();
  ResetTimeBar(64);
  EXPECT_EQ(PaintedRows(), std::make_pair(10, 12));
  EXPECT_EQ(PaintedRows(), std::make_pair(13, 15));
}

}  // namespace
}  // namespace binora::test
