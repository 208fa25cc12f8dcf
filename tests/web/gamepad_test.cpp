// The browser's gamepads as the page reads them: buttons into the mouse's and the keyboard's
// input, the stick and d-pad into the pointer's glide, pads that come and go.
#include "platform/web/gamepad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mouse_driver.h"

namespace platform::web {
namespace {

constexpr std::uint64_t kMs = 1'000'000;

struct Recorded final : PadInput::Sink {
  int dx = 0, dy = 0;
  std::vector<std::string> said;
  void PadPointerBy(int x, int y) override {
    dx += x;
    dy += y;
  }
  void PadButton(std::uint16_t button, bool down) override {
    said.push_back((down ? "down " : "up ") + std::to_string(button));
  }
  void PadKeys(std::string_view characters) override { said.push_back("keys " + std::string(characters)); }
};

TEST(BrowserPads, ButtonsOnTheirEdgesFromAnyPadAndALostPadLetsGo) {
  PadInput input;
  Recorded sink;
  std::vector<PadReading> pads(2);
  pads[1].Connected = true;
  std::uint64_t t = 0;
  auto update = [&] { input.Update(pads, t += 10 * kMs, sink); };
  const std::string left = std::to_string(ButtonLeft), right = std::to_string(ButtonRight);
  const struct {
    std::size_t button;
    std::vector<std::string> down, up;
  } cases[] = {
      {PadA, {"down " + left}, {"up " + left}},
      {PadB, {"down " + right}, {"up " + right}},
      {PadStart, {"keys p"}, {}},
      {PadBack, {"keys \x1b"}, {}},
      {3, {}, {}},  // Y: nothing in the game
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    pads[1].Pressed[c.button] = true;
    update();
    EXPECT_EQ(sink.said, c.down);
    sink.said.clear();
    update();  // held: nothing more
    EXPECT_TRUE(sink.said.empty());
    pads[1].Pressed[c.button] = false;
    update();
    EXPECT_EQ(sink.said, c.up);
    sink.said.clear();
  }
  // A held down, then the pad is gone from its slot: the button comes up. A pad in a new slot
  // is read at once.
  pads[1].Pressed[PadA] = true;
  update();
  pads[1].Connected = false;
  update();
  EXPECT_EQ(sink.said, (std::vector<std::string>{"down " + left, "up " + left}));
  pads.resize(4);
  pads[3].Connected = true;
  pads[3].Pressed[PadB] = true;
  sink.said.clear();
  update();
  EXPECT_EQ(sink.said, (std::vector<std::string>{"down " + right}));
}

TEST(BrowserPads, TheStickAndTheDpadGlideThePointer) {
  PadInput input;
  Recorded sink;
  std::vector<PadReading> pads(1);
  pads[0].Connected = true;
  std::uint64_t t = 0;
  auto hold = [&](int ms) {
    for (int i = 0; i < ms; i += 10) input.Update(pads, t += 10 * kMs, sink);
  };
  hold(100);
  EXPECT_EQ(sink.dx, 0);
  pads[0].StickX = 1.0;
  hold(1000);
  EXPECT_GT(sink.dx, 100);
  EXPECT_EQ(sink.dy, 0);
  pads[0].StickX = 0.1;  // inside the dead zone
  const int across = sink.dx;
  hold(200);
  EXPECT_EQ(sink.dx, across);
  pads[0].Pressed[PadUp] = true;
  hold(500);
  EXPECT_LT(sink.dy, -30);
  EXPECT_EQ(sink.dx, across);
}

}  // namespace
}  // namespace platform::web
