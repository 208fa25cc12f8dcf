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

  platform::MouseSample mouse;
  platform::LeftReleases releases;
  std::deque<std::uint8_t> keys;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> warps;
  void (*tickHandler)() = nullptr;
  int startTicksCalls = 0, stopTicksCalls = 0, flushes = 0;
  int polls = 0;

  // Presses or releases buttons as a player would; a left release is counted for function 6.
  void SetButtons(std::uint16_t buttons) {
    if ((mouse.buttons & 1) != 0 && (buttons & 1) == 0) {
      ++releases.count;
      releases.x = mouse.x;
      releases.y = mouse.y;
    }
    mouse.buttons = buttons;
  }

  void ConsoleLine(std::string_view) override {}
  void ErrorLine(std::string_view) override {}

  platform::MouseSample ReadMouse() override { return mouse; }
  void WarpMouse(std::uint16_t x, std::uint16_t y) override {
    warps.emplace_back(x, y);
    mouse.x = x;
    mouse.y = y;
  }
  platform::LeftReleases TakeLeftReleases() override { return std::exchange(releases, {}); }
  void BeforeMouseCall() override { Poll(); }

  bool KeyWaiting() override {
    Poll();
    return !keys.empty();
  }
  std::uint8_t ReadKey() override {
    if (keys.empty()) Stuck("a key read with no key typed");
    std::uint8_t k = keys.front();
    keys.pop_front();
    return k;
  }
  void FlushKeys() override {
    ++flushes;
    keys.clear();
  }

  void StartTicks(void (*handler)()) override {
    ++startTicksCalls;
    tickHandler = handler;
  }
  void StopTicks() override {
    ++stopTicksCalls;
    tickHandler = nullptr;
  }

 private:
  void Poll() {
    if (++polls > 1'000'000) Stuck("the loop under test never ended");
    if (onPoll) onPoll(*this, polls);
  }
  [[noreturn]] static void Stuck(const char* what) {
    std::fprintf(stderr, "fake backend: %s\n", what);
    std::abort();
  }
};

}  // namespace binora::testing
