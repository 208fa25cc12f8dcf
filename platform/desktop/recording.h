// A game recorded as it is played (binora --record FILE): the desktop runs on the replay's virtual
// clock, kept close to the wall clock, and writes each input of the window as a replay script line
// at the virtual millisecond at which the game is given it, so that binora-replay gives it at the
// same call. Plain C++: the desktop hands it the window's input, its sleeps and its screenshots.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/script/script.h"
#include "platform/virtual_clock.h"

namespace platform::desktop {

// A recording keeps its limit this far past the clock's moment (brought up to date as the game
// goes on): a recording cut short (a crash) replays no longer than that past its end.
constexpr std::uint64_t RecordingLimitMarginMs = 60'000;
// The virtual clock runs ahead of the wall clock by this much at most before the desktop sleeps;
// behind it, by more than MaxBehindNs past where a quiet sleep was to end (a stall of the host),
// it gives up the rest.
constexpr std::uint64_t MaxAheadNs = 4'000'000;
constexpr std::uint64_t MaxBehindNs = 100'000'000;

// The millisecond at which input seen at virtual moment nowNs reaches the game: the next whole
// one after it (the replay fires a line of that moment at the first call that reaches it). Its
// lines are written by platform/script/writer.h.
constexpr std::uint64_t InputMs(std::uint64_t nowNs) { return nowNs / NsPerMs + 1; }

// The recording's file, opened by files::OpenInPlace (a regular or a new file, no foreign link,
// never a wait), empty; or -1 after the line "binora: cannot write FILE: reason" on standard error.
int OpenRecordingFile(const std::string& path);

class RecordingClock final : public VirtualClock {
 public:
  // What the recording needs of the desktop.
  class Host {
   public:
    // The desktop's own clock: the host's monotonic clock, less the time the player was away.
    virtual std::uint64_t WallNs() = 0;
    // Looks at the window's events (always, or when it is time to); its input comes back to Move,
    // Press, Release, Keys, Break and Close.
    virtual void LookAtWindow(bool always) = 0;
    // Sleeps for ns at most, less when the window has an event.
    virtual void SleepOnWindow(std::uint64_t ns) = 0;
    // Takes the screenshot of a `shot` line, at its moment.
    virtual void TakeShot(const std::string& file) = 0;

   protected:
    ~Host() = default;
  };

  explicit RecordingClock(Host& host) : VirtualClock(NeverNs), host_(host) {}
  ~RecordingClock() override;
  RecordingClock(const RecordingClock&) = delete;
  RecordingClock& operator=(const RecordingClock&) = delete;

  // Takes the script's file, opened by files::OpenInPlace (empty), and writes its settings: the
  // time of day at the start, in whole seconds, whether the game finds a mouse, and its language
  // when it is not Greek. False, with errno set, when they cannot be written.
  bool Start(int handle, std::uint32_t clockHundredths, bool noMouse, Language language = Language::Greek);
  std::uint32_t TimeOfDay() const { return VirtualTimeOfDay(clockHundredths_, ClockNs()); }

  // The game's calls, moving the clock as the replay moves it, and no faster than the wall clock.
  void Poll();
  void Delay(std::uint16_t ms);
  void WaitForInput();

  // Input seen on the window, given to the game and written at the next whole millisecond. The
  // pointer is at a screen pixel (driver x even); a move to where it is already is left out.
  void Move(int x, int y);
  void Press(std::uint16_t button);
  void Release(std::uint16_t button);
  void Keys(std::string_view characters, std::uint8_t place = 0);
  void Break();
  void Close();
  // A screenshot (PrintScreen), taken at that millisecond and written as `shot FILE` for the
  // replay to take there too.
  void Shot(const std::string& file);

  // A press written but not yet given to the game: the desktop holds the events behind it.
  bool PressComing() const;
  // A break or a close written but not yet given: the desktop neither sleeps nor stands still.
  bool EndComing() const;
  // Brings the limit up to the clock's moment and closes the script.
  void Finish();

 private:
  std::uint64_t NextEventNs() const override;
  void FireNextEvent() override;
  [[noreturn]] void TimeLimit() override;

  void Add(script::ScriptEvent e);
  void Write(std::string_view bytes);
  void WriteFailed(int error);
  // Writes the limit again once the clock has used up half its margin (or always).
  void KeepLimit(bool always = false);
  // The wall clock where the recording started, given up to MaxBehindNs behind the virtual one.
  std::uint64_t PaceNs();
  // While the waiting loop's word holds and no input is on its way: the moment of the tick it named
  // (or of its longest quiet sleep), kept as the sleep's end; else NeverNs.
  std::uint64_t QuietUntilNs();
  // Sleeps until the wall clock reaches untilNs on the virtual clock (at most), less on an event.
  void SleepUntil(std::uint64_t untilNs);

  Host& host_;
  std::deque<script::ScriptEvent> coming_;  // written, not yet given to the game
  std::uint32_t clockHundredths_ = 0;
  int fd_ = -1;
  std::uint64_t end_ = 0;           // where the next line goes
  std::uint64_t limitAt_ = 0;       // where the limit's digits are
  std::uint64_t limitMs_ = 0;       // as written
  std::uint64_t wallOffsetNs_ = 0;  // the wall clock's reading at virtual 0, and the stalls given up
  std::uint64_t quietUntilNs_ = 0;  // where the last quiet sleep was to end
  bool started_ = false;
  bool writeFailed_ = false;
  int writeError_ = 0;
  bool closeWritten_ = false;
};

}  // namespace platform::desktop
