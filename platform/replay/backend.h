// The replay backend: the game without a window, on a virtual clock, driven by a script.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/replay/script.h"
#include "platform/virtual_clock.h"

namespace platform::replay {

// A script line's input into the machine: a move, a button, keys, a break or a closed window (a
// shot is the backend's own business and does nothing here).
void FeedInput(const ScriptEvent& e);

class ReplayBackend final : public Backend, private VirtualClock {
 public:
  explicit ReplayBackend(ReplayScript script);

  std::uint64_t NowNs() override { return ClockNs(); }
  std::uint32_t TimeOfDayHundredths() override {
    return VirtualTimeOfDay(script_.clockHundredths, ClockNs());
  }
  void Delay(std::uint16_t ms) override { Wait(ms); }
  // The other program runs on real time: the replay sleeps as long, and its clock moves as far.
  void WaitForOtherProgram(std::uint16_t ms) override;

  void Poll(InputCall) override { Step(); }
  // A source started or stopped moves the next tick.
  void TicksStarted() override { Rethink(); }
  void TicksStopping() override { Rethink(); }
  void WaitForInput() override;
  bool ResetMouse() override { return !script_.noMouse; }

  using VirtualClock::AdvanceTo;

 private:
  std::uint64_t NextEventNs() const override;
  void FireNextEvent() override;
  [[noreturn]] void TimeLimit() override;
  void WriteShot(const ScriptEvent& e);

  ReplayScript script_;
  std::size_t nextEvent_ = 0;
};

std::unique_ptr<Backend> MakeReplayBackend(ReplayScript script);

}  // namespace platform::replay
