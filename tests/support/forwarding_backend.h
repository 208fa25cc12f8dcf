// A test backend that passes every call on to another one; tests override what they watch.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/backend.h"

namespace binora::testing {

class ForwardingBackend : public platform::Backend {
 public:
  explicit ForwardingBackend(std::unique_ptr<platform::Backend> inner) : inner_(std::move(inner)) {}
  void AttachFrameBuffer(const std::uint8_t* f) override { inner_->AttachFrameBuffer(f); }
  void SetGraphicsMode() override { inner_->SetGraphicsMode(); }
  void SetTextMode() override { inner_->SetTextMode(); }
  void SetDacEntry(std::uint8_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    inner_->SetDacEntry(i, r, g, b);
  }
  void ClearConsole() override { inner_->ClearConsole(); }
  void ConsoleLine(std::string_view t) override { inner_->ConsoleLine(t); }
  void ErrorLine(std::string_view t) override { inner_->ErrorLine(t); }
  bool ResetMouse() override { return inner_->ResetMouse(); }
  platform::MouseSample ReadMouse() override { return inner_->ReadMouse(); }
  void WarpMouse(std::uint16_t x, std::uint16_t y) override { inner_->WarpMouse(x, y); }
  platform::LeftReleases TakeLeftReleases() override { return inner_->TakeLeftReleases(); }
  void SetPointerVisible(bool v) override { inner_->SetPointerVisible(v); }
  void BeforeMouseCall() override { inner_->BeforeMouseCall(); }
  bool KeyWaiting() override { return inner_->KeyWaiting(); }
  std::uint8_t ReadKey() override { return inner_->ReadKey(); }
  void FlushKeys() override { inner_->FlushKeys(); }
  void DelayMs(std::uint16_t ms) override { inner_->DelayMs(ms); }
  void StartTicks(void (*h)()) override { inner_->StartTicks(h); }
  void StopTicks() override { inner_->StopTicks(); }
  std::uint32_t TimeOfDayHundredths() override { return inner_->TimeOfDayHundredths(); }
  void Shutdown() override { inner_->Shutdown(); }

 private:
  std::unique_ptr<platform::Backend> inner_;
};

}  // namespace binora::testing
