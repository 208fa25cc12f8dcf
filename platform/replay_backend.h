// The replay backend: the game without a window, on a virtual clock, driven by a script.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/backend.h"
#include "platform/replay_script.h"
#include "platform/vga_palette.h"

namespace platform::replay {

// Virtual time that every mouse-driver call and key test costs: small enough that a polling
// loop makes about 200 passes per tick, large enough that an idle loop reaches the next event.
constexpr std::uint64_t PollStepNs = 50'000;
constexpr std::uint64_t NsPerMs = 1'000'000;

// The virtual moment of tick n (n >= 1) after the tick source started, in nanoseconds,
// rounded up: n * 11931 / 1193181 seconds, exactly, with no drift over any number of ticks.
std::uint64_t TickDueNs(std::uint64_t n);

class ReplayBackend final : public Backend {
 public:
  explicit ReplayBackend(ReplayScript script);

  void AttachFrameBuffer(const std::uint8_t* frameBuffer) override { frameBuffer_ = frameBuffer; }
  void SetGraphicsMode() override;
  void SetTextMode() override { graphics_ = false; }
  void SetDacEntry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

  bool ResetMouse() override;
  MouseSample ReadMouse() override { return mouse_; }
  void WarpMouse(std::uint16_t x, std::uint16_t y) override;
  LeftReleases TakeLeftReleases() override;
  void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
  void BeforeMouseCall() override;

  bool KeyWaiting() override;
  std::uint8_t ReadKey() override;
  void FlushKeys() override;

  void DelayMs(std::uint16_t ms) override { AdvanceTo(now_ + ms * NsPerMs); }
  void StartTicks(void (*handler)()) override;
  void StopTicks() override { tickHandler_ = nullptr; }
  std::uint32_t TimeOfDayHundredths() override;

  // Virtual nanoseconds since program start.
  std::uint64_t NowNs() const { return now_; }
  bool PointerVisible() const { return pointerVisible_; }
  // Moves the clock on to t, firing on the way, in time order, the ticks, the script's events and
  // the time limit that fall due; never moves it back.
  void AdvanceTo(std::uint64_t t);

 private:
  void Fire(const ScriptEvent& e);
  void HonourBreak();
  [[noreturn]] void TimeLimit();
  void WriteShot(const ScriptEvent& e);

  ReplayScript script_;
  std::size_t nextEvent_ = 0;
  std::uint64_t now_ = 0;
  std::uint64_t limitNs_;

  void (*tickHandler_)() = nullptr;
  std::uint64_t tickStartNs_ = 0;
  std::uint64_t ticksFired_ = 0;

  const std::uint8_t* frameBuffer_ = nullptr;
  bool graphics_ = false;
  DacPalette palette_;

  MouseSample mouse_;
  LeftReleases releases_;
  bool pointerVisible_ = false;

  std::deque<std::uint8_t> keys_;
  bool breakPending_ = false;
};

std::unique_ptr<Backend> MakeReplayBackend(ReplayScript script);

}  // namespace platform::replay
