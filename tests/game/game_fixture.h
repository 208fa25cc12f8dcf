// A scripted fake machine for the game's unit tests, and a fixture with tiny card and font data.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>

#include "game/board.h"
#include "game/game_state.h"
#include "game/level_loop.h"
#include "game/reset.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "services/images.h"
#include "services/input.h"
#include "services/tick_timer.h"
#include "tests/support/null_backend.h"
#include "tests/support/screen_checks.h"

namespace binora::test {

// Mouse samples are consumed one per driver read; once they run out the last one stays.
// Delays cost nothing but are added up, and every read of the time of day gives a new value.
class FakeMachine final : public ::binora::testing::NullBackend {
 public:
  struct Sample {
    std::uint16_t buttons = 0;
    std::uint16_t x = 0, y = 0;  // driver units
  };

  void Poll(platform::InputCall call) override {
    switch (call) {
      case platform::InputCall::MouseRead:
        Advance();
        break;
      case platform::InputCall::ReleaseQuery:
        // A release query while the left button is down waits for it to come up.
        if ((platform::mouseDriver.Buttons & 1) && !samples.empty() && !(samples.front().buttons & 1))
          Advance();
        break;
      case platform::InputCall::MouseCall:
        break;
      case platform::InputCall::KeyTest:
        ++keyChecks;
        return;
    }
    // A screen loop that never finds what it waits for would spin for ever: stop it instead.
    if (!samples.empty() || !keys.empty())
      idleCalls = 0;
    else if (++idleCalls > 200000)
      throw std::runtime_error("waiting for input that never comes");
  }
  void WaitForInput() override { platform::KeyPressed(std::string_view("\0", 1)); }
  void Delay(std::uint16_t ms) override { delayedMs += ms; }
  std::uint32_t TimeOfDayHundredths() override { return clock += 37; }

  // A left click at screen point (x, y): the button down, then up.
  void Click(int x, int y, std::uint16_t buttons = 1) {
    samples.push_back({buttons, std::uint16_t(2 * x), std::uint16_t(y)});
    samples.push_back({0, std::uint16_t(2 * x), std::uint16_t(y)});
  }

  std::deque<Sample> samples;
  std::deque<std::uint8_t>& keys = platform::keyBuffer.Bytes;
  std::uint64_t delayedMs = 0;
  std::uint32_t clock = 0;
  int keyChecks = 0;
  int idleCalls = 0;

 private:
  // The next sample, fed to the machine as the mouse's moves, presses and releases.
  void Advance() {
    if (samples.empty()) return;
    const Sample next = samples.front();
    samples.pop_front();
    platform::PointerMoved(next.x, next.y);
    const std::uint16_t held = platform::mouseDriver.Buttons;
    platform::ButtonDown(std::uint16_t(next.buttons & ~held));
    platform::ButtonUp(std::uint16_t(held & ~next.buttons));
  }
};

using ::binora::testing::AllAre;
using ::binora::testing::At;
inline void Paint(std::uint8_t colour) {
  std::fill(screen.bytes.begin(), screen.bytes.begin() + 64000, colour);
}

// Card face n is a 50 x 45 block of colour n, the card back colour 200; every glyph is a single
// ink pixel in its cell's top-left corner, so a text shows where each character went.
class GameTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t BackColour = 200;

  void SetUp() override {
    auto m = std::make_unique<FakeMachine>();
    machine = m.get();
    platform::InstallBackend(std::move(m));
    platform::mouseDriver.Reset();
    ResetGameplay();
    input.LastKey = KeySpace;

    for (int n = 1; n <= CardFaceCount; ++n) images.CardFace[n] = SolidBlock(std::uint8_t(n));
    images.CardBack = SolidBlock(BackColour);
    images.SaveArea.assign(SaveAreaBytes, 0);
    font.table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
    font.table->fill(0);
    for (int g = 0; g < GlyphCount; ++g) (*font.table)[std::size_t(g) * GlyphBytes] = 1;
  }
  void TearDown() override {
    ResetGameplay();
    platform::InstallBackend(nullptr);
  }

  static std::vector<std::uint8_t> SolidBlock(std::uint8_t colour) {
    std::vector<std::uint8_t> b(ImageBufferBytes, colour);
    b[0] = 49;
    b[1] = 44;
    return b;
  }

  FakeMachine* machine = nullptr;
};

}  // namespace binora::test
