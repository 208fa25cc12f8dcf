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
  std::uint64_t NowNs() override { return inner_->NowNs(); }
  std::uint32_t TimeOfDayHundredths() override { return inner_->TimeOfDayHundredths(); }
  void Delay(std::uint16_t ms) override { inner_->Delay(ms); }
  void TicksStarted() override { inner_->TicksStarted(); }
  void TicksStopping() override { inner_->TicksStopping(); }
  void Poll(platform::InputCall call) override { inner_->Poll(call); }
  void TakeInput(platform::KeyCall call) override { inner_->TakeInput(call); }
  void WaitForInput() override { inner_->WaitForInput(); }
  void TextInputChanged() override { inner_->TextInputChanged(); }
  bool ResetMouse() override { return inner_->ResetMouse(); }
  void PointerWarped() override { inner_->PointerWarped(); }
  void DisplayModeChanged() override { inner_->DisplayModeChanged(); }
  void DacEntryWritten(std::uint8_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    inner_->DacEntryWritten(i, r, g, b);
  }
  void ConsoleLine(std::string_view t) override { inner_->ConsoleLine(t); }
  void ErrorLine(std::string_view t) override { inner_->ErrorLine(t); }
  void Shutdown(const platform::ProcessExit& exit) override { inner_->Shutdown(exit); }

 private:
  std::unique_ptr<platform::Backend> inner_;
};

}  // namespace binora::testing
