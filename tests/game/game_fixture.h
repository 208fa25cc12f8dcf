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
#include "tests/support/screen_checks.h"
#include "tests/support/scripted_input.h"

namespace binora::test {

// The scripted player: mouse samples one per driver read, keys typed ahead, delays added up.
using FakeMachine = ::binora::testing::ScriptedInput;

using ::binora::testing::AllAre;
using ::binora::testing::At;
inline void Paint(std::uint8_t colour) {
  std::fill(screen.Bytes.begin(), screen.Bytes.begin() + 64000, colour);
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
    font.Table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
    font.Table->fill(0);
    for (int g = 0; g < GlyphCount; ++g) (*font.Table)[std::size_t(g) * GlyphBytes] = 1;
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
