// A test backend that does nothing: no display, a mouse that never moves, no keys, no ticks, and
// a clock that stands still. Fakes derive from it and override only what their tests drive or
// watch.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/backend.h"

namespace binora::testing {

class NullBackend : public platform::Backend {
 public:
  std::uint64_t NowNs() override { return 0; }
  std::uint32_t TimeOfDayHundredths() override { return 0; }
  void Delay(std::uint16_t) override {}
  // A key read with nothing typed finds a 0 at once.
  void WaitForInput() override { platform::KeyPressed(std::string_view("\0", 1)); }
};

}  // namespace binora::testing
