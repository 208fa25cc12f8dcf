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
#include "platform/mouse_driver.h"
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
  platform::MouseSample ReadMouse() override {
    // The driver's release query reads the buttons straight after the count: same moment.
    if (justCounted_) {
      justCounted_ = false;
      return current;
    }
    Advance();
    return current;
  }
  // A screen loop that never finds what it waits for would spin for ever: stop it instead.
  void BeforeMouseCall() override {
    if (!samples.empty() || !keys.empty())
      idleCalls = 0;
    else if (++idleCalls > 200000)
      throw std::runtime_error("waiting for input that never comes");
  }
  void WarpMouse(std::uint16_t x, std::uint16_t y) override {
    current.x = x;
    current.y = y;
  }
  platform::LeftReleases TakeLeftReleases() override {
    // A release query while the left button is down waits for it to come up.
    if ((current.buttons & 1) && !samples.empty() && !(samples.front().buttons & 1)) Advance();
    justCounted_ = true;
    platform::LeftReleases r = releases;
    releases.count = 0;
    return r;
  }
  bool KeyWaiting() override {
    ++keyChecks;
    return !keys.empty();
  }
  std::uint8_t ReadKey() override {
    if (keys.empty()) return 0;
    std::uint8_t k = keys.front();
    keys.pop_front();
    return k;
  }
  void FlushKeys() override { keys.clear(); }
  void DelayMs(std::uint16_t ms) override { delayedMs += ms; }
  std::uint32_t TimeOfDayHundredths() override { return clock += 37; }

  // A left click at screen point (x, y): the button down, then up.
  void Click(int x, int y, std::uint16_t buttons = 1) {
    samples.push_back({buttons, std::uint16_t(2 * x), std::uint16_t(y)});
    samples.push_back({0, std::uint16_t(2 * x), std::uint16_t(y)});
  }

  std::deque<platform::MouseSample> samples;
  platform::MouseSample current;
  platform::LeftReleases releases;
  std::deque<std::uint8_t> keys;
  std::uint64_t delayedMs = 0;
  std::uint32_t clock = 0;
  int keyChecks = 0;
  int idleCalls = 0;

 private:
  void Advance() {
    if (samples.empty()) return;
    platform::MouseSample next = samples.front();
    samples.pop_front();
    if ((current.buttons & 1) && !(next.buttons & 1)) {
      ++releases.count;
      releases.x = next.x;
      releases.y = next.y;
    }
    current = next;
  }
  bool justCounted_ = false;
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
