// The replay backend: the game without a window, on a virtual clock, driven by a script.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/replay/script.h"

namespace platform::replay {

// Virtual time that every mouse-driver call and key test costs: small enough that a polling loop
// of one of each makes about 100 passes a tick, large enough that an idle loop soon reaches the
// next event.
constexpr std::uint64_t PollStepNs = 50'000;

class ReplayBackend final : public Backend {
 public:
  explicit ReplayBackend(ReplayScript script);

  std::uint64_t NowNs() override { return now_; }
  std::uint32_t TimeOfDayHundredths() override;
  void Delay(std::uint16_t ms) override { AdvanceTo(now_ + ms * NsPerMs); }

  void Poll(InputCall) override { AdvanceTo(now_ + PollStepNs); }
  // A source started or stopped moves the next tick.
  void TicksStarted() override { dueNs_ = 0; }
  void TicksStopping() override { dueNs_ = 0; }
  void WaitForInput() override;
  bool ResetMouse() override { return !script_.noMouse; }

  // Moves the clock on to t, firing on the way, in time order, the ticks, the script's events and
  // the time limit that fall due; never moves it back.
  void AdvanceTo(std::uint64_t t) {
    // Most calls only move the clock: nothing falls due before dueNs_.
    if (t < dueNs_) {
      now_ = std::max(now_, t);
      return;
    }
    AdvanceThrough(t);
  }

 private:
  void AdvanceThrough(std::uint64_t t);
  void Fire(const ScriptEvent& e);
  [[noreturn]] void TimeLimit();
  void WriteShot(const ScriptEvent& e);
  std::uint64_t NextEventNs() const;

  ReplayScript script_;
  std::size_t nextEvent_ = 0;
  std::uint64_t now_ = 0;
  std::uint64_t limitNs_;
  // The earliest of the next tick, the next event and the limit, as last worked out (0: work it
  // out again).
  std::uint64_t dueNs_ = 0;
};

std::unique_ptr<Backend> MakeReplayBackend(ReplayScript script);

}  // namespace platform::replay
