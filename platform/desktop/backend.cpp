// The desktop backend: the machine in an SDL window. It feeds the window's mouse, keys, close and
// break into the core (platform/desktop/events.h), delivers the ticks from the monotonic clock
// wherever the game polls or waits, and shows the core's picture through its palette with the
// pointer over it, or the text screen, sending the window only the rectangle that changed
// (platform/desktop/presenter.h). While the player is away (the window minimised or without the
// focus) the whole machine stands still: its clock stops, and only the window's own events are
// looked at until the player comes back (platform/desktop/away.h). The game runs live or recorded
// (platform/desktop/run.h). PrintScreen or Alt+S saves a screenshot.
#include "platform/desktop/backend.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/desktop/away.h"
#include "platform/desktop/display_wait.h"
#include "platform/desktop/events.h"
#include "platform/desktop/live_run.h"
#include "platform/desktop/presenter.h"
#include "platform/desktop/recorded_run.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/video.h"
#include "platform/desktop/way_out_screen.h"
#include "platform/desktop/window.h"
#include "platform/desktop/x11_link.h"
#include "platform/exit_codes.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/press_hold.h"
#include "platform/quiet_wake.h"
#include "platform/time_of_day.h"

namespace platform::desktop {

namespace {

using Clock = std::chrono::steady_clock;

// The window's events are looked at no more often than this: polling loops call the driver
// millions of times a second.
constexpr std::uint64_t PumpIntervalNs = 1'000'000;
// The longest idle sleep while the tick source is stopped (start-up, the shut-down).
constexpr std::uint64_t IdleSleepWithoutTicksNs = 10'000'000;
// Controllers wake no display: while none is taken up, a new one is looked for this often.
constexpr std::uint64_t DeviceLookNs = 250'000'000;

// While a game is recorded, a break reaches the game as a line of the recording, at its moment.
std::atomic<bool> recordingGame{false}, breakForRecording{false};
// Set by every interrupt signal: a break while the last lines are up ends the wait for them.
volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void OnInterruptSignal(int) {
  interruptRequested = 1;
  if (recordingGame.load()) {
    breakForRecording.store(true);
  } else {
    BreakRequested();
  }
}

class SdlBackend final : public Backend, private RunHost, private EventTranslator::Host {
 public:
  explicit SdlBackend(const DesktopOptions& options);
  ~SdlBackend() override { Release(); }

  // The machine's clock: the host's, less the time the player was away; the virtual one while
  // recording.
  std::uint64_t NowNs() override { return run_->NowNs(); }
  std::uint32_t TimeOfDayHundredths() override { return run_->TimeOfDay(); }
  void Delay(std::uint16_t ms) override { run_->Delay(ms); }
  void TicksStarted() override { run_->TicksChanged(); }
  void TicksStopping() override { run_->TicksChanged(); }
  void Poll(InputCall) override { run_->Poll(); }
  void TakeInput(KeyCall) override { run_->TakeInput(); }
  void WaitForInput() override { run_->WaitForInput(); }

  bool ResetMouse() override;
  void PointerWarped() override { WarpHostPointer(); }
  void TextInputChanged() override;

  void DisplayModeChanged() override { wayOut_.DisplayModeChanged(); }
  void ErrorLine(std::string_view text) override;
  void Shutdown(const ProcessExit& exit) override;

 private:
  bool Open();
  void Release();
  // Starts the recording the command line asks for on the file opened for it, or ends the program.
  void StartRecording(int handle);
  std::uint64_t HostNs() const { return std::uint64_t((Clock::now() - start_).count()); }

  // What a run needs of the window.
  std::uint64_t WallNs() override { return away_.MachineNs(HostNs()); }
  void Service(bool force) override;
  bool WaitForEvent(std::uint64_t untilNs) override { return wait_.WaitForEvent(NowNs(), untilNs); }
  std::uint64_t IdleDeadline() override;
  void SleepOnWindow(std::uint64_t ns) override { wait_.Sleep(ns); }
  std::uint32_t EventsHandled() override { return events_.Handled(); }

  // What the window's events ask of the desktop.
  bool Away() override { return away_.Away(); }
  void WindowEvent(const SDL_WindowEvent& e) override;
  bool DriverPointAt(int windowX, int windowY, int& x, int& y) override {
    return presenter_.DriverPointAt(windowX, windowY, x, y);
  }
  void ToggleFullScreen() override;
  void ToggleAspect() override;
  void Screenshot() override { run_->Screenshot(); }

  // Looks at the window's queued events, as many as no press holds back.
  void HandleEvents(std::uint64_t nowNs);
  // While the player is away: sleeps on the window's events, showing the picture again when the
  // window is exposed, until the player is back (or the window is closed, or a break asked for).
  void StandStill();
  void Present();
  // Keeps the settings the player changed; the window's size too when it changed.
  void SaveChangedSettings();
  // Moves the host pointer to where the driver's is.
  void WarpHostPointer();

  // The settings kept between games, as read at the start and changed by the player since.
  std::string settingsPath_ = SettingsPath();
  SettingsFile settings_ = LoadSettings(settingsPath_);
  bool windowSizeChanged_ = false;  // kept at the end only, as a resize is many events
  // What the command line asked, else what the settings say.
  DesktopOptions options_;

  SDL_Window* window_ = nullptr;
  X11Link x11_;  // the display connection, when SDL runs on X11
  DisplayWait wait_{x11_};
  Presenter presenter_;
  AwayClock away_;
  WayOutScreen wayOut_;
  std::string failure_;        // why the display could not be opened
  bool mouseRefused_ = false;  // ResetMouse answered no because of it
  std::uint64_t frameIntervalNs_ = 1'000'000'000 / 60;
  std::uint64_t lastPresentNs_ = 0, lastPumpNs_ = 0;
  std::uint64_t lastDeviceLookNs_ = 0;  // host time
  const Clock::time_point start_ = Clock::now();

  // The game live, or recorded (--record) on its virtual clock; the input goes to its sink.
  LiveRun live_{static_cast<RunHost&>(*this)};
  std::unique_ptr<RecordedRun> recorded_;
  Run* run_ = &live_;
  EventTranslator events_{static_cast<EventTranslator::Host&>(*this), MachineInput()};
};

SdlBackend::SdlBackend(const DesktopOptions& options)
    : options_(WithSettings(options, settings_.Values)),
      presenter_(x11_, options_.Filter.value_or(ScalingFilter::Sharp), options_.Aspect.value_or(true)),
      away_(options_.PauseWhenAway) {
  struct sigaction action {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  for (const std::string& line : settings_.Refused) std::fprintf(stderr, "%s\n", line.c_str());
  // The recording's file is opened before there is a window: one that cannot be written (a FIFO,
  // a device, a link not followed) ends the program before the game starts.
  int recording = -1;
  if (!options_.RecordFile.empty()) {
    recording = OpenRecordingFile(options_.RecordFile);
    if (recording < 0) std::exit(exits::CannotCreate);
  }
  if (!Open()) Release();
  if (recording >= 0) StartRecording(recording);
}

void SdlBackend::StartRecording(int handle) {
  recorded_ = std::make_unique<RecordedRun>(static_cast<RunHost&>(*this), breakForRecording);
  // Without a window the game finds no mouse: so does its replay.
  if (!recorded_->Start(handle, HostTimeOfDay(), !window_, options_.Spoken.value_or(Language::Greek))) {
    std::fprintf(stderr, "binora: cannot write %s: %s\n", options_.RecordFile.c_str(), std::strerror(errno));
    Release();
    std::exit(exits::CannotCreate);
  }
  run_ = recorded_.get();
  events_.SendTo(run_->Input());
  recordingGame.store(true);
}

bool SdlBackend::Open() {
  // Ctrl-C in the terminal is the game's break request, not a request to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A 320 x 200 picture needs no graphics card: the picture is scaled here and written into the
  // window's own surface, of which only the changed rectangle is sent to the display.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!InitVideo(failure_)) return false;
  // Gamepads are welcome but not needed: without the subsystem the game plays by mouse.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  window_ = OpenGameWindow(options_, settings_.Values, presenter_.Aspect(), failure_);
  if (!window_) return false;
  if (!SDL_GetWindowSurface(window_)) {
    failure_ = SDL_GetError();
    return false;
  }
  x11_.Attach(window_);
  wait_.WindowOpen(true);
  presenter_.Attach(window_);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
    frameIntervalNs_ = 1'000'000'000 / std::uint64_t(mode.refresh_rate);
  SDL_ShowCursor(SDL_DISABLE);  // over the window only: the game draws its own pointer there
  // Text input carries the keyboard's characters; where it would bring up a keyboard on the screen,
  // it waits for the game to read a name (TextInputChanged).
  if (!SDL_HasScreenKeyboardSupport() || textInput.Active) SDL_StartTextInput();
  presenter_.UpdateLayout();
  Service(true);
  return true;
}

void SdlBackend::Release() {
  x11_.Release();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  wait_.WindowOpen(false);
  presenter_.Attach(nullptr);
  events_.Pads().LetGoAll();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void SdlBackend::TextInputChanged() {
  if (!window_) return;
  // The game's letter keys (p, q, the answers) arrive as text too, so text input stays on for a
  // keyboard; only where it brings up a keyboard on the screen does it come and go with the name.
  if (textInput.Active)
    SDL_StartTextInput();
  else if (SDL_HasScreenKeyboardSupport())
    SDL_StopTextInput();
}

void SdlBackend::ErrorLine(std::string_view text) {
  Backend::ErrorLine(text);
  wayOut_.ErrorLine(text);
}

void SdlBackend::Shutdown(const ProcessExit& exit) {
  run_->Finish();
  if (windowSizeChanged_) SaveChangedSettings();
  // The lines of the way out reach the text screen too, for the moment the window still exists.
  if (window_ && presenter_.PictureChanged()) Present();
  if (window_ && exit.Reason == ExitReason::Finished && !console.Lines.empty())
    wayOut_.HoldLastLines(presenter_, wait_, interruptRequested);
  Release();
  // The host's own words, not the game's code page.
  const std::string displayFailure = mouseRefused_ ? "binora: cannot open the display: " + failure_ : "";
  if (!displayFailure.empty()) Backend::ErrorLine(displayFailure);
  // Started from a desktop menu, nobody reads standard error: a failure's lines, the text screen's
  // and standard error's, are shown in a box as well.
  wayOut_.ShowFailure(displayFailure, exit);
}

void SdlBackend::SaveChangedSettings() {
  windowSizeChanged_ = false;
  SaveSettings(settingsPath_, settings_);  // a setting that cannot be kept is no reason to stop
}

void SdlBackend::Present() {
  wait_.Stir();
  presenter_.Present();
}

// --- Events ----------------------------------------------------------------------------------

void SdlBackend::Service(bool force) {
  if (!window_) return;
  const std::uint64_t now = NowNs();
  if (!force && now - lastPumpNs_ < PumpIntervalNs) return;
  lastPumpNs_ = now;
  // A controller's events and its coming wake no display: SDL is asked for them at every service
  // while one is taken up, and for a new one every DeviceLookNs.
  const std::uint64_t host = HostNs();
  const bool devices = events_.Pads().Any() || host - lastDeviceLookNs_ >= DeviceLookNs;
  if (devices) {
    wait_.Stir();
    lastDeviceLookNs_ = host;
  }
  if (!wait_.Quiet()) {
    if (devices || wait_.HostEventsPending()) SDL_PumpEvents();
    HandleEvents(now);
  }
  if (away_.Away()) StandStill();
  if (events_.Pads().Any()) events_.Pads().Step(HostNs());
  // Shown once a display frame at most.
  if (now - lastPresentNs_ >= frameIntervalNs_ && presenter_.PictureChanged()) {
    lastPresentNs_ = now;
    Present();
  }
}

void SdlBackend::HandleEvents(std::uint64_t nowNs) {
  SDL_Event e;
  while (!HoldingInput(nowNs, run_->PressComing()) &&
         SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    events_.Handle(e);
}

void SdlBackend::WindowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) presenter_.UpdateLayout();
  // The player's own size for the window (not the full screen's, nor a maximised one's).
  if (e.event == SDL_WINDOWEVENT_RESIZED &&
      !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
    settings_.Values.WindowWidth = e.data1;
    settings_.Values.WindowHeight = e.data2;
    windowSizeChanged_ = true;
  }
  if (e.event == SDL_WINDOWEVENT_EXPOSED) presenter_.WindowExposed();
  away_.WindowEvent(e, HostNs());
}

void SdlBackend::ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  presenter_.UpdateLayout();
  settings_.Values.Fullscreen = !full;
  SaveChangedSettings();
}

void SdlBackend::ToggleAspect() {
  presenter_.SetAspect(!presenter_.Aspect());
  settings_.Values.Aspect = presenter_.Aspect();
  SaveChangedSettings();
}

void SdlBackend::StandStill() {
  wait_.Stir();
  // A recorded game's break or close is on its way to the game: the machine goes on to it.
  while (away_.Away() && window_ && !run_->EndComing()) {
    if (presenter_.PictureChanged()) Present();
    // A break's signal wakes it too; the half second only bounds a signal that came just before
    // the sleep.
    wait_.Sleep(500'000'000);
    HonourBreak();  // Ctrl-C still ends the game
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) events_.Handle(e);
  }
  lastPumpNs_ = NowNs();
}

std::uint64_t SdlBackend::IdleDeadline() {
  const std::uint64_t now = NowNs();
  // The next tick, or the tick the waiting loop said it next reads a change at; a gamepad's
  // glide steps the pointer at every tick.
  std::uint64_t until = NextTickDueNs() == NeverNs ? now + IdleSleepWithoutTicksNs
                        : events_.Pads().Any()     ? NextTickDueNs()
                                                   : QuietWakeDueNs(now);
  // A picture drawn since the last presentation is shown at the next display frame, not later.
  if (presenter_.PictureChanged()) until = std::min(until, std::max(now, lastPresentNs_ + frameIntervalNs_));
  return until;
}

// --- Mouse -----------------------------------------------------------------------------------

bool SdlBackend::ResetMouse() {
  if (!window_) {
    mouseRefused_ = true;
    return false;
  }
  mouseDriver.X = MouseCentreX;
  mouseDriver.Y = MouseCentreY;
  WarpHostPointer();
  return true;
}

void SdlBackend::WarpHostPointer() {
  // The host pointer follows only while it is over the window: a pointer that left the window
  // is not pulled back.
  wait_.Stir();
  int x = 0, y = 0;
  if (window_ && SDL_GetMouseFocus() == window_ &&
      presenter_.WindowPointOf(mouseDriver.X, mouseDriver.Y, x, y))
    SDL_WarpMouseInWindow(window_, x, y);
}

}  // namespace

Language ChosenLanguage(const DesktopOptions& options) {
  if (options.Spoken) return *options.Spoken;
  return LoadSettings(SettingsPath()).Values.Spoken.value_or(Language::Greek);
}

std::unique_ptr<Backend> MakeSdlBackend(const DesktopOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace platform::desktop
