// The desktop's timing and layout as plain arithmetic: the tick moments it delivers on the host's
// clock, where the picture lies in the window, and which picture rows make each window row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/desktop/scaling.h"
#include "platform/ticks.h"

namespace {

using platform::NsPerSecond;
using platform::TickDueNs;
using platform::TickSchedule;
using platform::desktop::FitPicture;
using platform::desktop::ScalingFilter;
using platform::desktop::SourceRow;
using platform::desktop::WindowRows;

TEST(DesktopTicks, EachTickArrivesAtItsMomentOnTheHostClockAndNeverEarly) {
  TickSchedule s;
  const std::uint64_t start = 123'456'789;
  s.Start(start);
  for (std::uint64_t n = 1; n <= 6001; ++n) {
    ASSERT_EQ(s.TakeDue(start + TickDueNs(n) - 1), 0u) << n;
    ASSERT_EQ(s.TakeDue(start + TickDueNs(n)), 1u) << n;
  }
  // 100.007 ticks a second, counted from the start, read by a loop that wakes every 7 ms: 6000 in
  // a minute, 60004 in ten, none lost and none gained.
  s.Start(start);
  std::uint64_t t = start;
  for (; t < start + 60 * NsPerSecond; t += 7'000'000) s.TakeDue(t);
  s.TakeDue(start + 60 * NsPerSecond);
  EXPECT_EQ(s.Delivered, 6000u);
  for (; t < start + 600 * NsPerSecond; t += 7'000'000) s.TakeDue(t);
  s.TakeDue(start + 600 * NsPerSecond);
  EXPECT_EQ(s.Delivered, 60004u);
}

TEST(DesktopTicks, AWakeALittleLateGetsEveryTickDueAndAStallOnlyOne) {
  TickSchedule s;
  s.Start(0);
  EXPECT_EQ(s.TakeDue(TickDueNs(10)), 10u);  // a loop that slept through ten ticks
  s.Start(0);
  const std::uint64_t late = TickDueNs(500);  // a suspended machine
  EXPECT_EQ(s.TakeDue(late), 1u);
  EXPECT_EQ(s.NextDueNs(), late + TickDueNs(1));
}

TEST(DesktopLayout, ThePictureTakesTheLargestWholeFactorThatFitsCentred) {
  struct Case {
    int w, h;
    bool aspect;
    int x, y, pw, ph;
  };
  const Case cases[] = {
      {960, 720, true, 0, 0, 960, 720},       {960, 720, false, 0, 60, 960, 600},
      {1600, 1000, true, 160, 20, 1280, 960}, {1600, 1000, false, 0, 0, 1600, 1000},
      {1000, 700, true, 180, 110, 640, 480},  {320, 240, true, 0, 0, 320, 240},
  };
  for (const Case& c : cases) {
    auto r = FitPicture(c.w, c.h, c.aspect);
    EXPECT_EQ((std::vector<int>{r.X, r.Y, r.W, r.H}), (std::vector<int>{c.x, c.y, c.pw, c.ph}))
        << c.w << " x " << c.h << (c.aspect ? " at 4:3" : "");
  }
}

// How much of each picture row the window rows show, in 1/256 of a window row.
std::vector<int> RowCoverage(int h, ScalingFilter filter) {
  std::vector<int> cover(platform::ScreenHeight, 0);
  for (int j = 0; j < h; ++j) {
    auto s = SourceRow(j, h, filter);
    cover[std::size_t(s.Row)] += s.Weight;
    if (s.Weight < 256) cover[std::size_t(s.Row) + 1] += 256 - s.Weight;
  }
  return cover;
}

TEST(DesktopLayout, TheSharpFilterDrawsEveryPictureRowEquallyThickAtFourToThree) {
  for (int h : {240, 720, 960, 1200}) {
    auto sharp = RowCoverage(h, ScalingFilter::Sharp);
    auto [lo, hi] = std::minmax_element(sharp.begin(), sharp.end());
    // h / 200 window rows each, to within the rounding of the two shares of a mixed row.
    EXPECT_LE(*hi - *lo, 2) << h;
    EXPECT_NEAR(*lo, h * 256 / 200, 2) << h;
    if (h % 200 == 0) continue;
    auto nearest = RowCoverage(h, ScalingFilter::Nearest);
    auto [nlo, nhi] = std::minmax_element(nearest.begin(), nearest.end());
    EXPECT_EQ(*nhi - *nlo, 256) << h;  // some rows a whole window row taller than others
  }
  // At a whole factor both filters are the same: every row taken whole.
  for (int j = 0; j < 600; ++j) EXPECT_EQ(SourceRow(j, 600, ScalingFilter::Sharp).Weight, 256);
}

TEST(DesktopLayout, ARedrawOfSomePictureRowsCoversEveryWindowRowThatShowsThem) {
  for (auto filter : {ScalingFilter::Sharp, ScalingFilter::Nearest})
    for (int h : {200, 240, 720, 1000})
      for (auto [y0, y1] : {std::pair{0, 0}, {5, 5}, {17, 62}, {199, 199}, {0, 199}}) {
        auto span = WindowRows(y0, y1, h, filter);
        for (int j = 0; j < h; ++j) {
          auto s = SourceRow(j, h, filter);
          const bool shows =
              (s.Row >= y0 && s.Row <= y1) || (s.Weight < 256 && s.Row + 1 >= y0 && s.Row + 1 <= y1);
          if (shows) {
            EXPECT_TRUE(j >= span.First && j < span.End) << h << ": row " << j << " of " << y0 << ".." << y1;
          }
        }
        EXPECT_LE(span.End, h);
      }
}

}  // namespace
