// A backend that only records what the graphics code asks of the display, for the gfx tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "tests/support/scripted_input.h"

namespace binora::testing {

class FakeDisplay final : public ::binora::testing::ScriptedInput {
 public:
  FakeDisplay() { keyWhenNoneTyped = ' '; }
  void DisplayModeChanged() override { ++(platform::display.Graphics ? graphicsModeCalls : textModeCalls); }
  void DacEntryWritten(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    // A death test that must end before any entry changes sets this.
    if (dacForbidden) std::abort();
    dac[index] = {r, g, b};
    dacOrder.push_back(index);
  }
  // Console lines go to standard error too, where a death test can see them.
  void ConsoleLine(std::string_view text) override {
    console.emplace_back(text);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }

  void ForgetCalls() {
    dacOrder.clear();
    console.clear();
    graphicsModeCalls = textModeCalls = 0;
    dacForbidden = false;
  }

  int graphicsModeCalls = 0, textModeCalls = 0;
  std::array<std::array<std::uint8_t, 3>, 256> dac{};
  std::vector<int> dacOrder;
  std::vector<std::string> console;
  bool dacForbidden = false;
};

// The one display of the test program, installed before the first test.
FakeDisplay& Display();

}  // namespace binora::testing
