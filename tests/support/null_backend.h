// A test backend that does nothing: no display, a mouse that never moves, no keys, no ticks.
// Fakes derive from it and override only what their tests drive or watch.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace binora::testing {

class NullBackend : public platform::Backend {
 public:
  void AttachFrameBuffer(const std::uint8_t*) override {}
  void SetGraphicsMode() override {}
  void SetTextMode() override {}
  void SetDacEntry(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  bool ResetMouse() override { return true; }
  platform::MouseSample ReadMouse() override { return {}; }
  void WarpMouse(std::uint16_t, std::uint16_t) override {}
  platform::LeftReleases TakeLeftReleases() override { return {}; }
  void SetPointerVisible(bool) override {}
  bool KeyWaiting() override { return false; }
  std::uint8_t ReadKey() override { return 0; }
  void FlushKeys() override {}
  void DelayMs(std::uint16_t) override {}
  void StartTicks(void (*)()) override {}
  void StopTicks() override {}
  std::uint32_t TimeOfDayHundredths() override { return 0; }
};

}  // namespace binora::testing
