// The game recorded as it is played (binora --record FILE): the run on the recording's virtual
// clock (platform/desktop/recording.h), with the recorder in front of the machine as the input's
// sink, and the screenshots named when PrintScreen is pressed and taken at their line's moment.
#pragma once

#include <atomic>
#include <ctime>
#include <deque>
#include <set>
#include <string>

#include "platform/desktop/recording.h"
#include "platform/desktop/run.h"

namespace platform::desktop {

class RecordedRun final : public Run, private InputSink, private RecordingClock::Host {
 public:
  // breakToRecord: set by the interrupt signal, for the recording to write at its moment.
  RecordedRun(RunHost& host, std::atomic<bool>& breakToRecord)
      : host_(host), breakToRecord_(breakToRecord), clock_(static_cast<RecordingClock::Host&>(*this)) {}

  // Starts the script (see RecordingClock::Start); false, with errno set, when it cannot be written.
  bool Start(int handle, std::uint32_t clockHundredths, bool noMouse, Language language) {
    return clock_.Start(handle, clockHundredths, noMouse, language);
  }

  InputSink& Input() override { return *this; }
  std::uint64_t NowNs() override { return clock_.ClockNs(); }
  std::uint32_t TimeOfDay() override { return clock_.TimeOfDay(); }
  void Poll() override { clock_.Poll(); }
  // Input reaches the game only at its moment on the clock.
  void TakeInput() override {}
  void WaitForInput() override { clock_.WaitForInput(); }
  void Delay(std::uint16_t ms) override { clock_.Delay(ms); }
  void TicksChanged() override { clock_.Rethink(); }
  bool PressComing() const override { return clock_.PressComing(); }
  bool EndComing() const override { return clock_.EndComing() || breakToRecord_.load(); }
  void Screenshot() override;
  void Finish() override { clock_.Finish(); }

 private:
  // The window's input, written and given to the game at the next whole millisecond.
  void PointerTo(int x, int y) override {
    clock_.Move(x / 2, y);
  }  // a whole screen pixel, as a `move` line says
  void Press(std::uint16_t button) override { clock_.Press(button); }
  void Release(std::uint16_t button) override { clock_.Release(button); }
  void Keys(std::string_view characters, std::uint8_t place) override { clock_.Keys(characters, place); }
  void Break() override { clock_.Break(); }
  void Close() override { clock_.Close(); }

  // What the recording's clock needs of the desktop.
  std::uint64_t WallNs() override { return host_.WallNs(); }
  void LookAtWindow(bool always) override;
  void SleepOnWindow(std::uint64_t ns) override { host_.SleepOnWindow(ns); }
  void TakeShot(const std::string& file) override;

  RunHost& host_;
  std::atomic<bool>& breakToRecord_;
  RecordingClock clock_;
  // The local times of the screenshots still to be taken, and the names the shot lines have used.
  std::deque<std::tm> shotTimes_;
  std::set<std::string> shotNames_;
};

}  // namespace platform::desktop
