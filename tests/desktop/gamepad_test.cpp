// Gamepads: the pointer's glide under a held stick, and a controller of SDL's own virtual
// joysticks taken up, played and pulled out, as the desktop sees one.
#include "platform/desktop/gamepad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mouse_driver.h"

namespace {

using platform::PointerGlide;
using platform::desktop::Gamepads;

constexpr std::uint64_t kMs = 1'000'000;

// The pixels moved over `ms` milliseconds in steps of 10 ms, with the stick at (x, y).
std::pair<int, int> Glide(PointerGlide& glide, int ms, int x, int y) {
  int sx = 0, sy = 0;
  for (int t = 0; t < ms; t += 10) {
    int dx = 0, dy = 0;
    glide.Step(10 * kMs, x, y, dx, dy);
    sx += dx;
    sy += dy;
  }
  return {sx, sy};
}

TEST(PointerGlide, WholePixelsFasterTheLongerTheStickIsHeld) {
  PointerGlide glide;
  // At rest inside the dead zone: nothing, however long.
  EXPECT_EQ(Glide(glide, 1000, PointerGlide::DeadZone - 1, -(PointerGlide::DeadZone - 1)),
            std::make_pair(0, 0));
  // All the way right: a few pixels in the first tenth of a second, then faster and faster, up to
  // 300 pixels a second once held for a second.
  const auto first = Glide(glide, 100, 32767, 0);
  const auto second = Glide(glide, 100, 32767, 0);
  EXPECT_GE(first.first, 6);
  EXPECT_LE(first.first, 9);
  EXPECT_GT(second.first, first.first);
  Glide(glide, 800, 32767, 0);
  EXPECT_EQ(Glide(glide, 1000, 32767, 0), std::make_pair(300, 0));
  // Up and to the left as much, diagonally; and half-way deflection about half as fast.
  const auto diagonal = Glide(glide, 1000, -32768, -32768);
  EXPECT_NEAR(diagonal.first, diagonal.second, 1);
  EXPECT_LE(diagonal.first, -299);
  const auto half = Glide(glide, 1000, 0, 8000 + (32767 - 8000) / 2);
  EXPECT_NEAR(half.second, 150, 1);
  // Let go, the glide starts slow again.
  Glide(glide, 10, 0, 0);
  EXPECT_LE(Glide(glide, 100, 32767, 0).first, 9);
}

// What the gamepads gave the desktop.
struct Recorded final : Gamepads::Sink {
  int dx = 0, dy = 0;
  std::vector<std::string> said;
  void GamepadPointerBy(int x, int y) override {
    dx += x;
    dy += y;
  }
  void GamepadButton(std::uint16_t button, bool down) override {
    said.push_back((down ? "down " : "up ") + std::to_string(button));
  }
  void GamepadKeys(std::string_view characters) override {
    said.push_back("keys " + std::string(characters));
  }
};

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick_) SDL_JoystickClose(joystick_);
    pads_.LetGoAll();
    SDL_Quit();
  }
  // A controller with every button and axis of SDL's game controller, in their own order.
  int Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    Events();
    return index;
  }
  void Detach(int index) {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index);
    Events();
  }
  // The events SDL has for the game now, given to the gamepads.
  void Events() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads_.Handle(e);
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    Events();
  }

  Recorded sink_;
  Gamepads pads_{sink_};
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPad, ButtonsAreTheMouseButtonsAndKeysAndTheStickAndDpadMoveThePointer) {
  Attach();
  ASSERT_TRUE(pads_.Any());
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Button(SDL_CONTROLLER_BUTTON_B, true);
  Button(SDL_CONTROLLER_BUTTON_B, false);
  Button(SDL_CONTROLLER_BUTTON_START, true);
  Button(SDL_CONTROLLER_BUTTON_START, false);
  Button(SDL_CONTROLLER_BUTTON_BACK, true);
  Button(SDL_CONTROLLER_BUTTON_BACK, false);
  Button(SDL_CONTROLLER_BUTTON_Y, true);  // no meaning in the game
  Button(SDL_CONTROLLER_BUTTON_Y, false);
  const std::string left = std::to_string(platform::ButtonLeft),
                    right = std::to_string(platform::ButtonRight);
  EXPECT_EQ(sink_.said, (std::vector<std::string>{"down " + left, "up " + left, "down " + right,
                                                  "up " + right, "keys p", "keys \x1b"}));

  // The left stick pushed right, then the d-pad held up: the pointer goes right, then up.
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Events();
  for (int t = 0; t <= 500; t += 10) pads_.Step(t * kMs);
  EXPECT_GT(sink_.dx, 30);
  EXPECT_EQ(sink_.dy, 0);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  const int across = sink_.dx;
  for (int t = 510; t <= 1000; t += 10) pads_.Step(t * kMs);
  EXPECT_EQ(sink_.dx, across);
  EXPECT_LT(sink_.dy, -30);
}

TEST_F(VirtualPad, AControllerPluggedInLaterIsTakenUpAndOnePulledOutLetGo) {
  EXPECT_FALSE(pads_.Any());
  const int first = Attach();
  EXPECT_TRUE(pads_.Any());
  Detach(first);
  EXPECT_FALSE(pads_.Any());
  // Nothing is left of the one pulled out: its stick moves nothing.
  for (int t = 0; t <= 200; t += 10) pads_.Step(t * kMs);
  EXPECT_EQ(sink_.dx, 0);
  Attach();
  ASSERT_TRUE(pads_.Any());
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(sink_.said.back(), "down " + std::to_string(platform::ButtonLeft));
}

}  // namespace
