// The tests' one scripted player: mouse samples, keys and ticks fed into the machine core the way
// a backend feeds its events (PointerMoved, ButtonDown, ButtonUp, KeyPressed), at the moments the
// test chooses: mouse samples one per read of the driver, anything else at a numbered poll.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"
#include "tests/support/null_backend.h"

namespace binora::testing {

class ScriptedInput : public NullBackend {
 public:
  struct Sample {
    std::uint16_t buttons = 0;   // ButtonLeft, ButtonRight, ButtonMiddle
    std::uint16_t x = 0, y = 0;  // driver units
  };

  // --- The script -------------------------------------------------------------------------------

  // Mouse samples, taken one per read of the driver (function 3); a release query while the left
  // button is held takes the next sample when it lets the button go. The last one taken stays.
  std::deque<Sample> samples;
  // A left click (or the buttons given) at screen point (x, y): a sample down, then one up.
  void Click(int x, int y, std::uint16_t buttons = platform::ButtonLeft) {
    samples.push_back({buttons, std::uint16_t(2 * x), std::uint16_t(y)});
    samples.push_back({0, std::uint16_t(2 * x), std::uint16_t(y)});
  }
  // Called at every mouse-driver call and key test with the number of such calls so far.
  std::function<void(ScriptedInput&, int)> onPoll;
  // What a key read finds when nothing is typed: this key, or (without one) the test fails.
  std::optional<std::uint8_t> keyWhenNoneTyped = 0;

  // --- Feeding the machine now ------------------------------------------------------------------

  void Type(std::string_view bytes) {
    platform::KeyPressed(bytes);
    Fed();
  }
  void Type(std::initializer_list<std::uint8_t> bytes) {
    Type(std::string_view(std::string(bytes.begin(), bytes.end())));
  }
  // The buttons held from now on; a left release is counted where the pointer is.
  void SetButtons(std::uint16_t buttons) {
    const std::uint16_t held = platform::mouseDriver.Buttons;
    platform::ButtonDown(std::uint16_t(buttons & ~held));
    platform::ButtonUp(std::uint16_t(held & ~buttons));
    Fed();
  }
  // The pointer at (x, y) in driver units, with the buttons held.
  void SetMouse(std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    platform::PointerMoved(x, y);
    SetButtons(buttons);
  }
  // One tick of the running source.
  void Tick() { platform::DeliverNextTick(); }
  // A new player: no samples left, nothing typed ahead.
  void Restart() {
    samples.clear();
    platform::keyBuffer.Reset();
  }
  // What is typed ahead and not yet read.
  const std::deque<platform::TypedKey>& Keys() const { return platform::keyBuffer.Keys; }

  // --- What the game did ------------------------------------------------------------------------

  int polls = 0, keyChecks = 0, flushes = 0;
  int startTicksCalls = 0, stopTicksCalls = 0;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> warps;  // function 4's moves
  std::uint64_t delayedMs = 0;                                 // delays cost nothing but are added up
  std::uint32_t clock = 0;                                     // every read of the time of day adds 37

  // A loop that polls this often with nothing scripted left and nothing fed meanwhile waits for
  // input that never comes: the test fails instead of spinning for ever.
  static constexpr int IdleLimit = 200000;

  // --- The backend ------------------------------------------------------------------------------

  void Poll(platform::InputCall call) override {
    ++polls;
    switch (call) {
      case platform::InputCall::MouseRead:
        TakeSample();
        break;
      case platform::InputCall::ReleaseQuery:
        if ((platform::mouseDriver.Buttons & platform::ButtonLeft) && !samples.empty() &&
            !(samples.front().buttons & platform::ButtonLeft))
          TakeSample();
        break;
      case platform::InputCall::KeyTest:
        ++keyChecks;
        break;
      case platform::InputCall::MouseCall:
        break;
    }
    if (onPoll) onPoll(*this, polls);
    if (!samples.empty() || !Keys().empty())
      idlePolls_ = 0;
    else if (++idlePolls_ > IdleLimit)
      throw std::runtime_error("waiting for input that never comes");
  }
  void TakeInput(platform::KeyCall call) override { flushes += call == platform::KeyCall::Flush; }
  void WaitForInput() override {
    if (!keyWhenNoneTyped) throw std::runtime_error("a key read with no key typed");
    platform::KeyPressed(std::string_view(reinterpret_cast<const char*>(&*keyWhenNoneTyped), 1));
  }
  void PointerWarped() override { warps.emplace_back(platform::mouseDriver.X, platform::mouseDriver.Y); }
  void TicksStarted() override { ++startTicksCalls; }
  void TicksStopping() override { ++stopTicksCalls; }
  void Delay(std::uint16_t ms) override { delayedMs += ms; }
  std::uint32_t TimeOfDayHundredths() override { return clock += 37; }

 private:
  void TakeSample() {
    if (samples.empty()) return;
    const Sample next = samples.front();
    samples.pop_front();
    platform::PointerMoved(next.x, next.y);
    SetButtons(next.buttons);
  }
  void Fed() { idlePolls_ = 0; }

  int idlePolls_ = 0;
};

}  // namespace binora::testing
