// The game played live: on the desktop's own clock, the input straight into the machine.
#pragma once

#include "platform/desktop/run.h"
#include "platform/idle_pacing.h"

namespace platform::desktop {

class LiveRun final : public Run {
 public:
  explicit LiveRun(RunHost& host) : host_(host) {}

  InputSink& Input() override { return MachineInput(); }
  std::uint64_t NowNs() override { return host_.WallNs(); }
  std::uint32_t TimeOfDay() override;
  void Poll() override;
  void TakeInput() override { host_.Service(true); }
  void WaitForInput() override;
  void Delay(std::uint16_t ms) override;
  void TicksChanged() override {}
  bool PressComing() const override { return false; }
  bool EndComing() const override { return false; }
  void Screenshot() override;
  void Finish() override {}

 private:
  // Delivers the ticks that fell due on the clock.
  void DeliverTicks();

  RunHost& host_;
  // Pacing of idle polls: an idle game sleeps until the next tick or event.
  IdlePacing pacing_;
};

// The host's time of day, in hundredths since midnight.
std::uint32_t HostTimeOfDay();

}  // namespace platform::desktop
