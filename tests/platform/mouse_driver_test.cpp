// The mouse driver's register-block rules and pointer counter, against a scripted fake mouse.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "tests/support/null_backend.h"

namespace {

using platform::MouseRegisters;

class FakeMouse final : public ::binora::testing::NullBackend {
 public:
  bool ResetMouse() override { return present; }
  platform::MouseSample ReadMouse() override { return sample; }
  void WarpMouse(std::uint16_t x, std::uint16_t y) override { warps.push_back({0, x, y}); }
  platform::LeftReleases TakeLeftReleases() override {
    platform::LeftReleases r = releases;
    releases.count = 0;
    return r;
  }
  void SetPointerVisible(bool v) override { visible = v; }
  void BeforeMouseCall() override { ++calls; }

  bool present = true;
  bool visible = true;  // wrong on purpose until the driver says otherwise
  int calls = 0;
  platform::MouseSample sample;
  platform::LeftReleases releases;
  std::vector<platform::MouseSample> warps;
};

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::mouseDriver.Reset();
    auto m = std::make_unique<FakeMouse>();
    mouse = m.get();
    platform::InstallBackend(std::move(m));
  }
  void TearDown() override { platform::InstallBackend(nullptr); }

  MouseRegisters Call(MouseRegisters r) {
    platform::MouseDriver(r);
    return r;
  }
  void Function(std::uint16_t ax) { Call({ax, 0x1111, 0x2222, 0x3333}); }

  FakeMouse* mouse = nullptr;
};

void ExpectBlock(const MouseRegisters& r, std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                 std::uint16_t dx) {
  EXPECT_EQ(r.ax, ax);
  EXPECT_EQ(r.bx, bx);
  EXPECT_EQ(r.cx, cx);
  EXPECT_EQ(r.dx, dx);
}

TEST_F(MouseDriverTest, ResetAnswersPresenceAndLeavesThePointerHidden) {
  ExpectBlock(Call({0, 7, 8, 9}), 0xFFFF, 2, 8, 9);
  EXPECT_FALSE(mouse->visible);
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1);

  mouse->present = false;
  ExpectBlock(Call({0, 7, 8, 9}), 0, 7, 8, 9);
  EXPECT_FALSE(mouse->visible);
}

TEST_F(MouseDriverTest, PointerIsDrawnExactlyWhileTheCounterIsZero) {
  // 'S' show, 'H' hide, 'R' reset; after each step: is the pointer drawn.
  struct Case {
    const char* steps;
    const char* drawn;
  };
  const Case cases[] = {
      {"RS", "01"},         {"RSS", "011"},    // a show while shown does nothing...
      {"RSSH", "0110"},                        // ...so one hide hides again
      {"RSHHS", "01000"},                      // two hides need two shows
      {"RSHHSS", "010001"}, {"RHS", "000"},    // from -1: a hide before the first show costs a show
      {"RHSS", "0001"},     {"RSHR", "0100"},  // a reset hides whatever the count was
      {"RSHRS", "01001"},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string seen;
    for (const char* s = c.steps; *s; ++s) {
      Function(*s == 'R' ? 0 : *s == 'S' ? 1 : 2);
      seen += mouse->visible ? '1' : '0';
    }
    EXPECT_EQ(seen, c.drawn) << c.steps;
  }
}

TEST_F(MouseDriverTest, ShowAndHideReturnNothing) {
  ExpectBlock(Call({1, 5, 6, 7}), 1, 5, 6, 7);
  ExpectBlock(Call({2, 5, 6, 7}), 2, 5, 6, 7);
}

TEST_F(MouseDriverTest, PollReturnsButtonsAndPositionAndKeepsAx) {
  mouse->sample = {3, 639, 199};
  ExpectBlock(Call({3, 0, 0, 0}), 3, 3, 639, 199);
  mouse->sample = {0, 0, 0};
  ExpectBlock(Call({3, 9, 9, 9}), 3, 0, 0, 0);
}

TEST_F(MouseDriverTest, WarpClampsToTheDriverRangeAndReturnsNothing) {
  ExpectBlock(Call({4, 1, 498, 150}), 4, 1, 498, 150);
  ExpectBlock(Call({4, 1, 700, 0xFFFF}), 4, 1, 700, 0xFFFF);
  ASSERT_EQ(mouse->warps.size(), 2u);
  EXPECT_EQ(mouse->warps[0].x, 498);
  EXPECT_EQ(mouse->warps[0].y, 150);
  EXPECT_EQ(mouse->warps[1].x, 639);
  EXPECT_EQ(mouse->warps[1].y, 199);
}

TEST_F(MouseDriverTest, ReleaseCountIsSinceThePreviousQueryAndKeepsTheLastPosition) {
  mouse->sample = {1, 10, 10};  // held down now
  mouse->releases = {2, 100, 50};
  ExpectBlock(Call({6, 0, 0, 0}), 1, 2, 100, 50);
  mouse->sample = {0, 300, 120};
  mouse->releases = {0, 999, 999};  // a backend's position means nothing without a release
  // Nothing released since: the count is 0, the position the last release's.
  ExpectBlock(Call({6, 0, 7, 7}), 0, 0, 100, 50);
  mouse->releases = {1, 4, 5};
  ExpectBlock(Call({6, 0, 0, 0}), 0, 1, 4, 5);
  // Another button's releases are never asked for; the block stays as it came.
  mouse->releases = {1, 8, 9};
  ExpectBlock(Call({6, 1, 2, 3}), 6, 1, 2, 3);
  EXPECT_EQ(mouse->releases.count, 1);
}

TEST_F(MouseDriverTest, UnknownFunctionsChangeNothing) {
  mouse->sample = {1, 2, 3};
  mouse->releases = {1, 2, 3};
  for (std::uint16_t f : {5, 7, 8, 0x21, 0xFFFF}) {
    ExpectBlock(Call({f, 11, 12, 13}), f, 11, 12, 13);
  }
  EXPECT_TRUE(mouse->warps.empty());
  EXPECT_EQ(mouse->releases.count, 1);
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1);
}

TEST_F(MouseDriverTest, EveryCallGivesTheBackendItsTurn) {
  for (std::uint16_t f : {0, 1, 2, 3, 4, 6, 9}) Function(f);
  EXPECT_EQ(mouse->calls, 7);
}

}  // namespace
