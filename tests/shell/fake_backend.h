// The shell's unit tests drive the scripted player; a key read with nothing typed fails the test,
// and the console stays quiet.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/machine.h"
#include "services/tick_timer.h"
#include "tests/support/scripted_input.h"

namespace binora::testing {

using namespace binora::services;

class FakeBackend final : public ScriptedInput {
 public:
  FakeBackend() { keyWhenNoneTyped.reset(); }
  void ConsoleLine(std::string_view) override {}
  void ErrorLine(std::string_view) override {}
};

// A test on a fresh FakeBackend, with the state of the libraries it tests brought to program start
// by Reset (a library's reset, which takes everything below it along) before and after.
template <void (*Reset)()>
class FakeBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<FakeBackend>();
    fake = owned.get();
    platform::InstallBackend(std::move(owned));
    platform::mouseDriver.Reset();
    Reset();
  }
  void TearDown() override {
    RemoveTickTimer();
    Reset();
    platform::InstallBackend(nullptr);
  }
  FakeBackend* fake = nullptr;
};

}  // namespace binora::testing
