// A backend for the shell's unit tests: a mouse, a keyboard and a tick source driven by the test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "tests/support/null_backend.h"

namespace binora::testing {

class FakeBackend final : public ::binora::testing::NullBackend {
 public:
  // Called at every mouse-driver call and key test with the number of such calls so far: the
  // test's script of what the player does, and its clock.
  std::function<void(FakeBackend&, int)> onPoll;

  std::deque<std::uint8_t>& keys = platform::keyBuffer.Bytes;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> warps;
  int startTicksCalls = 0, stopTicksCalls = 0, flushes = 0;
  int polls = 0;

  // Presses or releases buttons as a player would; a left release is counted for function 6.
  void SetButtons(std::uint16_t buttons) {
    const std::uint16_t held = platform::mouseDriver.Buttons;
    platform::ButtonDown(std::uint16_t(buttons & ~held));
    platform::ButtonUp(std::uint16_t(held & ~buttons));
  }
  // The pointer at (x, y) in driver units with the buttons held.
  void SetMouse(std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    platform::PointerMoved(x, y);
    SetButtons(buttons);
  }
  // One tick of the running source.
  void Tick() { platform::DeliverNextTick(); }

  void ConsoleLine(std::string_view) override {}
  void ErrorLine(std::string_view) override {}

  void PointerWarped() override { warps.emplace_back(platform::mouseDriver.X, platform::mouseDriver.Y); }
  void Poll(platform::InputCall) override {
    if (++polls > 1'000'000) Stuck("the loop under test never ended");
    if (onPoll) onPoll(*this, polls);
  }
  void TakeInput(platform::KeyCall call) override { flushes += call == platform::KeyCall::Flush; }
  void WaitForInput() override { Stuck("a key read with no key typed"); }

  void TicksStarted() override { ++startTicksCalls; }
  void TicksStopping() override { ++stopTicksCalls; }

 private:
  [[noreturn]] static void Stuck(const char* what) {
    std::fprintf(stderr, "fake backend: %s\n", what);
    std::abort();
  }
};

}  // namespace binora::testing
