// The shell's unit tests drive the scripted player; a key read with nothing typed fails the test,
// and the console stays quiet.
#pragma once

#include <string_view>

#include "tests/support/scripted_input.h"

namespace binora::testing {

class FakeBackend final : public ScriptedInput {
 public:
  FakeBackend() { keyWhenNoneTyped.reset(); }
  void ConsoleLine(std::string_view) override {}
  void ErrorLine(std::string_view) override {}
};

}  // namespace binora::testing
