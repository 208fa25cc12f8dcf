// The mouse driver's register-block rules and pointer counter over the machine's mouse, and the
// mouse events a backend feeds in.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"
#include "tests/support/null_backend.h"

namespace {

using platform::MouseRegisters;

// The hardware side is the core's own state, set by the test as a backend's events would leave it.
class FakeMouse final : public ::binora::testing::NullBackend {
 public:
  bool ResetMouse() override { return present; }
  void PointerWarped() override { warps.push_back({platform::mouseDriver.X, platform::mouseDriver.Y}); }
  void Poll(platform::InputCall) override { ++calls; }

  bool present = true;
  int calls = 0;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> warps;
};

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = std::make_unique<FakeMouse>();
    mouse = m.get();
    platform::InstallBackend(std::move(m));
    platform::mouseDriver.PointerShown = true;  // wrong on purpose until the driver says otherwise
  }
  void TearDown() override { platform::InstallBackend(nullptr); }

  MouseRegisters Call(MouseRegisters r) {
    platform::MouseDriver(r);
    return r;
  }
  void Function(std::uint16_t ax) { Call({ax, 0x1111, 0x2222, 0x3333}); }
  static void Hardware(std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    platform::mouseDriver.Buttons = buttons;
    platform::mouseDriver.X = x;
    platform::mouseDriver.Y = y;
  }
  static void Releases(std::uint16_t count, std::uint16_t x, std::uint16_t y) {
    platform::mouseDriver.ReleaseCount = count;
    platform::mouseDriver.ReleaseX = x;
    platform::mouseDriver.ReleaseY = y;
  }
  static bool Visible() { return platform::mouseDriver.PointerShown; }

  FakeMouse* mouse = nullptr;
};

void ExpectBlock(const MouseRegisters& r, std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                 std::uint16_t dx) {
  EXPECT_EQ(r.Ax, ax);
  EXPECT_EQ(r.Bx, bx);
  EXPECT_EQ(r.Cx, cx);
  EXPECT_EQ(r.Dx, dx);
}

TEST_F(MouseDriverTest, ResetAnswersPresenceAndLeavesThePointerHidden) {
  Hardware(1, 10, 20);
  Releases(3, 10, 20);
  ExpectBlock(Call({0, 7, 8, 9}), 0xFFFF, 2, 8, 9);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1);
  // The pointer in the centre, no release counted; the buttons stay as they are held.
  ExpectBlock(Call({3, 0, 0, 0}), 3, 1, 320, 100);
  ExpectBlock(Call({6, 0, 0, 0}), 1, 0, 0, 0);
  EXPECT_TRUE(mouse->warps.empty()) << "a reset is no move of function 4";

  mouse->present = false;
  ExpectBlock(Call({0, 7, 8, 9}), 0, 7, 8, 9);
  EXPECT_FALSE(Visible());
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
      seen += Visible() ? '1' : '0';
    }
    EXPECT_EQ(seen, c.drawn) << c.steps;
  }
}

TEST_F(MouseDriverTest, ShowAndHideReturnNothing) {
  ExpectBlock(Call({1, 5, 6, 7}), 1, 5, 6, 7);
  ExpectBlock(Call({2, 5, 6, 7}), 2, 5, 6, 7);
}

TEST_F(MouseDriverTest, PollReturnsButtonsAndPositionAndKeepsAx) {
  Hardware(3, 639, 199);
  ExpectBlock(Call({3, 0, 0, 0}), 3, 3, 639, 199);
  Hardware(0, 0, 0);
  ExpectBlock(Call({3, 9, 9, 9}), 3, 0, 0, 0);
}

TEST_F(MouseDriverTest, WarpClampsToTheDriverRangeAndReturnsNothing) {
  ExpectBlock(Call({4, 1, 498, 150}), 4, 1, 498, 150);
  ExpectBlock(Call({4, 1, 700, 0xFFFF}), 4, 1, 700, 0xFFFF);
  using Warps = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
  EXPECT_EQ(mouse->warps, (Warps{{498, 150}, {639, 199}}));
  ExpectBlock(Call({3, 0, 0, 0}), 3, 0, 639, 199);
}

TEST_F(MouseDriverTest, ReleaseCountIsSinceThePreviousQueryAndKeepsTheLastPosition) {
  Hardware(1, 10, 10);  // held down now
  Releases(2, 100, 50);
  ExpectBlock(Call({6, 0, 0, 0}), 1, 2, 100, 50);
  Hardware(0, 300, 120);
  Releases(0, 999, 999);  // a position means nothing without a release
  // Nothing released since: the count is 0, the position the last release's.
  ExpectBlock(Call({6, 0, 7, 7}), 0, 0, 100, 50);
  Releases(1, 4, 5);
  ExpectBlock(Call({6, 0, 0, 0}), 0, 1, 4, 5);
  // Another button's releases are never asked for; the block stays as it came.
  Releases(1, 8, 9);
  ExpectBlock(Call({6, 1, 2, 3}), 6, 1, 2, 3);
  EXPECT_EQ(platform::mouseDriver.ReleaseCount, 1);
}

TEST_F(MouseDriverTest, UnknownFunctionsChangeNothing) {
  Hardware(1, 2, 3);
  Releases(1, 2, 3);
  for (std::uint16_t f : {5, 7, 8, 0x21, 0xFFFF}) {
    ExpectBlock(Call({f, 11, 12, 13}), f, 11, 12, 13);
  }
  EXPECT_TRUE(mouse->warps.empty());
  EXPECT_EQ(platform::mouseDriver.ReleaseCount, 1);
  EXPECT_EQ(platform::mouseDriver.PointerCounter, -1);
}

TEST_F(MouseDriverTest, EveryCallGivesTheBackendItsTurn) {
  for (std::uint16_t f : {0, 1, 2, 3, 4, 6, 9}) Function(f);
  EXPECT_EQ(mouse->calls, 7);
}

}  // namespace
