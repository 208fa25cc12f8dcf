// Installs the recording display once for the whole gfx test program.
#include "tests/gfx/fake_backend.h"

#include <gtest/gtest.h>

#include <memory>

namespace binora::testing {

namespace {
FakeDisplay* display = nullptr;

class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Display(); }
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
}  // namespace

FakeDisplay& Display() {
  if (!display) {
    auto owned = std::make_unique<FakeDisplay>();
    display = owned.get();
    platform::InstallBackend(std::move(owned));
  }
  return *display;
}

}  // namespace binora::testing
