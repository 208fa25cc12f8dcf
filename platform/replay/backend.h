// The replay backend: the game without a window, on a virtual clock, driven by a script.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/replay_watcher.h"
#include "platform/script/script.h"
#include "platform/virtual_clock.h"

namespace platform::replay {

// How far the clock moves at most between two looks of a watcher during a delay or a wait.
constexpr std::uint64_t WatchStepNs = 2'000'000;

class ReplayBackend final : public Backend, private VirtualClock {
 public:
  explicit ReplayBackend(script::ReplayScript script, std::unique_ptr<ReplayWatcher> watcher = nullptr);

  std::uint64_t NowNs() override { return ClockNs(); }
  std::uint32_t TimeOfDayHundredths() override {
    return VirtualTimeOfDay(script_.ClockHundredths, ClockNs());
  }
  void Delay(std::uint16_t ms) override;
  // The other program runs on real time: the replay sleeps as long, and its clock moves as far.
  void WaitForOtherProgram(std::uint16_t ms) override;

  void Poll(InputCall) override {
    Step();
    if (watcher_) Watch();
  }
  // A source started or stopped moves the next tick.
  void TicksStarted() override { Rethink(); }
  void TicksStopping() override { Rethink(); }
  void WaitForInput() override;
  bool ResetMouse() override { return !script_.NoMouse; }

  using VirtualClock::AdvanceTo;

 private:
  std::uint64_t NextEventNs() const override;
  void FireNextEvent() override;
  [[noreturn]] void TimeLimit() override;
  void WriteShot(const script::ScriptEvent& e);
  // Moves the clock to t as AdvanceTo does, in steps the watcher sees.
  void WatchedAdvanceTo(std::uint64_t t);
  void Watch();

  script::ReplayScript script_;
  std::unique_ptr<ReplayWatcher> watcher_;
  std::size_t nextEvent_ = 0;
};

std::unique_ptr<Backend> MakeReplayBackend(script::ReplayScript script,
                                           std::unique_ptr<ReplayWatcher> watcher = nullptr);

}  // namespace platform::replay
