// The desktop backend: the machine in an SDL window. It feeds the window's mouse, keys, close and
// break into the core, delivers the ticks from the monotonic clock wherever the game polls or
// waits, and shows the core's picture through its palette with the pointer over it, or the text
// screen, sending the window only the rectangle that changed. While the player is away (the window
// minimised or without the focus) the whole machine stands still: its clock stops, and only the
// window's own events are looked at until the player comes back. While it records the game, it runs
// on the replay's virtual clock instead (platform/desktop/recording.h). PrintScreen or Alt+S saves a
// screenshot.
#include "platform/desktop/backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/gamepad.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/recording.h"
#include "platform/desktop/scaling.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/text_screen.h"
#include "platform/desktop/video.h"
#include "platform/desktop/window_icon.h"
#include "platform/exit_codes.h"
#include "platform/idle_pacing.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/vga_palette.h"

namespace platform::desktop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = ScreenWidth, kHeight = ScreenHeight;
constexpr int kMinDefaultScale = 3;
// The text screen's font: an 8 x 16 console font (the first one found).
constexpr const char* kConsoleFonts[] = {"/usr/share/consolefonts/Lat15-VGA16.psf.gz",
                                         "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
                                         "/usr/share/consolefonts/default8x16.psf.gz"};

// The window's events are looked at no more often than this: polling loops call the driver
// millions of times a second.
constexpr std::uint64_t kPumpIntervalNs = 1'000'000;
// The longest idle sleep while the tick source is stopped (start-up, the shut-down).
constexpr std::uint64_t kIdleSleepWithoutTicksNs = 10'000'000;
// The longest a press waits for a poll to see it before the events behind it go on regardless
// (a closed window among them).
constexpr std::uint64_t kMaxPressHoldNs = 400'000'000;
// Controllers wake no display: while none is taken up, a new one is looked for this often.
constexpr std::uint64_t kDeviceLookNs = 250'000'000;
// How long the last lines of the game's own end stay up when the player does not answer them.
constexpr std::uint64_t kLastLinesNs = 2'000'000'000;

// While a game is recorded, a break reaches the game as a line of the recording, at its moment.
std::atomic<bool> g_recording{false}, g_breakToRecord{false};
// Set by every interrupt signal: a break while the last lines are up ends the wait for them.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterruptSignal(int) {
  g_interrupted = 1;
  if (g_recording.load()) {
    g_breakToRecord.store(true);
  } else {
    BreakRequested();
  }
}

// The host's time of day, in hundredths since midnight.
std::uint32_t HostTimeOfDay() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  return std::uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + hundredths);
}

bool Overlaps(const FrameDamage& d, int x0, int y0, int x1, int y1) {
  return !d.Empty() && d.X0 <= x1 && x0 <= d.X1 && d.Y0 <= y1 && y0 <= d.Y1;
}

// Mixes two pixels of a format with 8-bit channels, weight / 256 of a.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t rest = 256 - weight;
  const std::uint32_t rb = ((a & 0x00FF00FFu) * weight + (b & 0x00FF00FFu) * rest) >> 8;
  const std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) * weight + ((b >> 8) & 0x00FF00FFu) * rest;
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

class SdlBackend final : public Backend, private RecordingClock::Host, private Gamepads::Sink {
 public:
  explicit SdlBackend(const DesktopOptions& options);
  ~SdlBackend() override { Release(); }

  // The machine's clock: the host's, less the time the player was away; the virtual one while
  // recording.
  std::uint64_t NowNs() override { return record_ ? record_->ClockNs() : WallNs(); }
  std::uint32_t TimeOfDayHundredths() override { return record_ ? record_->TimeOfDay() : HostTimeOfDay(); }
  void Delay(std::uint16_t ms) override;
  void TicksStarted() override {
    if (record_) record_->Rethink();
  }
  void TicksStopping() override {
    if (record_) record_->Rethink();
  }

  void Poll(InputCall) override;
  // While recording, input reaches the game only at its moment on the clock.
  void TakeInput(KeyCall) override {
    if (!record_) Service(true);
  }
  void WaitForInput() override;

  bool ResetMouse() override;
  void PointerWarped() override { WarpHostPointer(); }
  void TextInputChanged() override;

  void DisplayModeChanged() override;
  void ErrorLine(std::string_view text) override;
  void Shutdown() override;

 private:
  bool Open();
  void Release();
  std::uint64_t HostNs() const { return std::uint64_t((Clock::now() - start_).count()); }
  // The desktop's own clock: the host's, less the time the player was away.
  std::uint64_t WallNs() override { return (away_ ? awaySinceNs_ : HostNs()) - awayTotalNs_; }
  // For the recording.
  void LookAtWindow(bool always) override;
  void SleepOnWindow(std::uint64_t ns) override;
  // Starts the recording the command line asks for, or ends the program.
  // The recording's file, or the way out with exit code 73 and its reason.
  int OpenRecording();
  void StartRecording(int handle);
  // The window's input, for the game or for the recording.
  void PointerTo(int x, int y);
  void Press(std::uint16_t button);
  void Release(std::uint16_t button);
  // Keys typed, each character with the key place (platform::TypedKey).
  void Type(std::string_view characters, std::uint8_t place = 0);
  // A gamepad's input, as the mouse's and the keyboard's.
  void GamepadPointerBy(int dx, int dy) override;
  void GamepadButton(std::uint16_t button, bool down) override;
  void GamepadKeys(std::string_view characters) override { Type(characters); }
  void Break();
  void Closed();
  // PrintScreen: a screenshot now, or while recording at the recording's next millisecond.
  void Screenshot();
  void TakeShot(const std::string& file) override;
  // A press not yet read holds back the events behind it (for at most kMaxPressHoldNs).
  bool HoldingInput(std::uint64_t now) const {
    return (mouseDriver.PressUnread || (record_ && record_->PressComing())) &&
           now < pressedAtNs_ + kMaxPressHoldNs;
  }
  // Whether the player is away now, by the window's state and the setting.
  bool PlayerAway() const { return options_.pauseWhenAway && (minimised_ || !focused_); }
  // Stops or restarts the machine's clock when the player leaves or comes back.
  void UpdateAway();
  // While the player is away: sleeps on the window's events, showing the picture again when the
  // window is exposed, until the player is back (or the window is closed, or a break asked for).
  void StandStill();
  // The last lines of the game's own end stay on the text screen until a key, a click or a closed
  // window answers them (what was typed before they came up does not), or kLastLinesNs passed.
  void HoldLastLines();
  // Delivers the ticks that fell due on the clock.
  void DeliverTicks() { DeliverTicksDue(NowNs()); }
  // Looks at the window's events (at most every kPumpIntervalNs unless forced) and presents the
  // picture when it changed, at most once a display frame.
  void Service(bool force = false);
  // Whether the display connection has something for SDL to read: without it SDL is not asked to
  // look (each look is a round of system calls into the display library).
  bool HostEventsPending();
  // Sends the window the surface's rectangle (the whole surface when rect is null).
  void SendToWindow(SDL_Surface* surface, const SDL_Rect* rect);
  void HandleEvent(const SDL_Event& e);
  // Sleeps until the clock reads untilNs or the window has an event, whichever comes first; true
  // when an event may be waiting.
  bool WaitForEvent(std::uint64_t untilNs);
  // Sleeps for ns at most, less when the display has something for SDL to read or a signal (a
  // break) comes; on X11 on the display connection itself, to the nanosecond. 0: the sleep ran
  // out, 1: something may be waiting, -1: a signal cut it short.
  int SleepOnDisplay(std::uint64_t ns);
  // The moment an idle wait ends: the next tick, a picture that waits for the next display
  // frame, or the longest idle sleep.
  std::uint64_t IdleDeadline();
  void UpdateLayout();
  // Keeps the settings the player changed; the window's size too when it changed.
  void SaveChangedSettings();
  // Moves the host pointer to where the driver's is.
  void WarpHostPointer();
  void MoveTo(int windowX, int windowY);
  bool PictureChanged() const;
  void Present();
  void PresentText(SDL_Surface* surface);
  // Converts the picture rectangle's pixels (and the pointer over them) and sends the window rows
  // that show them.
  void PresentPicture(SDL_Surface* surface, const FrameDamage& d, bool whole);

  // The settings kept between games, as read at the start and changed by the player since.
  std::string settingsPath_ = SettingsPath();
  SettingsFile settings_ = LoadSettings(settingsPath_);
  bool windowSizeChanged_ = false;  // kept at the end only, as a resize is many events
  // What the command line asked, else what the settings say.
  DesktopOptions options_;
  ScalingFilter filter_ = ScalingFilter::Sharp;

  // Display.
  SDL_Window* window_ = nullptr;
  Display* x11_ = nullptr;  // the display connection, when SDL runs on X11
  int x11Fd_ = -1;
  // On X11 the picture is sent by the game itself: the pixels are copied into the request, so
  // nothing waits for the display server to have read them (SDL's own update does, once a
  // rectangle: a wake of its own for each mosaic card).
  ::Window x11Window_ = 0;
  GC x11Gc_ = nullptr;
  XVisualInfo x11Visual_{};
  // Nothing can be waiting from the display: the last sleep on its connection ran out with SDL's
  // queue and Xlib's empty, and neither has been called since (only they read the connection).
  // An idle wake then calls neither, and touches no more than the game and the clock. Whatever
  // else calls SDL or Xlib clears it.
  bool hostQuiet_ = false;
  TextScreen text_;
  std::uint32_t shownText_ = ~0u;
  std::vector<std::uint32_t> textArgb_ = std::vector<std::uint32_t>(TextScreen::Width * TextScreen::Height);
  std::vector<std::string> errorLines_;       // standard error's lines since the text screen came up
  std::string failure_;                       // why the display could not be opened
  bool mouseRefused_ = false;                 // ResetMouse answered no because of it
  std::uint32_t shownDac_ = ~0u;              // display.DacVersion when the colours were last converted
  std::array<std::uint32_t, 256> colours_{};  // the palette in the window surface's format
  bool shownGraphics_ = false, shownPointer_ = false;
  int shownPointerX_ = -1, shownPointerY_ = -1;
  bool windowDirty_ = true;  // the whole window is drawn again (new size, exposed, new mode)
  bool aspectCorrection_ = true;
  PictureRect picture_;  // where the picture lies in the window surface
  int surfaceW_ = 0, surfaceH_ = 0;
  double pixelsPerPoint_ = 1;  // window surface pixels per window coordinate (high-density screens)
  std::uint64_t frameIntervalNs_ = 1'000'000'000 / 60;
  std::uint64_t lastPresentNs_ = 0, lastPumpNs_ = 0;
  // The picture as the window shows it, in the surface's format, with the pointer drawn in.
  std::array<std::uint32_t, VisibleBytes> converted_{};
  std::vector<std::uint32_t> band_;  // rows on their way to a surface of another format
  // Pacing of idle polls: an idle game sleeps until the next tick or event.
  std::uint32_t eventsHandled_ = 0;
  IdlePacing pacing_;

  // Away from the window: the window's state, and the clock stopped at awaySinceNs_ (host time)
  // while away_, after awayTotalNs_ spent away before.
  bool minimised_ = false, focused_ = true;
  bool away_ = false;
  std::uint64_t awaySinceNs_ = 0, awayTotalNs_ = 0;

  // Input.
  bool dropText_ = false;  // the text of a key that was a platform key (with Alt)
  // The key whose text comes next: its place travels with what it typed.
  SDL_Scancode textKey_ = SDL_SCANCODE_UNKNOWN;
  // A press not yet read by the driver (mouseDriver.PressUnread) holds back the events after it
  // (its release above all), so that even the shortest click is seen by a loop that polls for
  // the button down.
  std::uint64_t pressedAtNs_ = 0;
  Gamepads gamepads_{static_cast<Gamepads::Sink&>(*this)};
  std::uint64_t lastDeviceLookNs_ = 0;  // host time

  const Clock::time_point start_ = Clock::now();
  // The game being recorded (--record), on its virtual clock; the local times of its screenshots
  // still to be taken, and the names its shot lines have used.
  std::unique_ptr<RecordingClock> record_;
  std::deque<std::tm> shotTimes_;
  std::set<std::string> shotNames_;
};

SdlBackend::SdlBackend(const DesktopOptions& options)
    : options_(WithSettings(options, settings_.values)),
      filter_(options_.filter.value_or(ScalingFilter::Sharp)),
      aspectCorrection_(options_.aspect.value_or(true)) {
  for (const char* font : kConsoleFonts)
    if (text_.LoadFont(font)) break;
  struct sigaction action {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  for (const std::string& line : settings_.refused) std::fprintf(stderr, "%s\n", line.c_str());
  // The recording's file is opened before there is a window: one that cannot be written (a FIFO,
  // a device, a link not followed) ends the program before the game starts.
  int recording = -1;
  if (!options_.recordFile.empty()) recording = OpenRecording();
  if (!Open()) Release();
  if (recording >= 0) StartRecording(recording);
}

int SdlBackend::OpenRecording() {
  const int handle = OpenRecordingFile(options_.recordFile);
  if (handle < 0) std::exit(exits::CannotCreate);
  return handle;
}

void SdlBackend::StartRecording(int handle) {
  record_ = std::make_unique<RecordingClock>(static_cast<RecordingClock::Host&>(*this));
  // Without a window the game finds no mouse: so does its replay.
  if (!record_->Start(handle, HostTimeOfDay(), !window_, options_.language.value_or(Language::Greek))) {
    std::fprintf(stderr, "binora: cannot write %s: %s\n", options_.recordFile.c_str(), std::strerror(errno));
    Release();
    std::exit(exits::CannotCreate);
  }
  g_recording.store(true);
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
  const int tall = aspectCorrection_ ? kCorrectedHeight : kHeight;
  int scale = kMinDefaultScale;
  SDL_Rect usable;
  if (options_.scale) {
    scale = *options_.scale;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (kWidth * (scale + 1) <= usable.w * 9 / 10 && tall * (scale + 1) <= usable.h * 9 / 10) ++scale;
  }
  int width = kWidth * scale, height = tall * scale;
  if (!options_.scale && settings_.values.windowWidth > 0) {
    // The size the player last gave the window.
    width = std::max(settings_.values.windowWidth, kWidth);
    height = std::max(settings_.values.windowHeight, kCorrectedHeight);
    // Kept on a larger display, or edited by hand: never larger than this display.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= kWidth && usable.h >= kCorrectedHeight) {
      width = std::min(width, usable.w);
      height = std::min(height, usable.h);
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen.value_or(false)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow("Binora 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    failure_ = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kWidth, kCorrectedHeight);
  SetGameIcon(window_);
  if (!SDL_GetWindowSurface(window_)) {
    failure_ = SDL_GetError();
    return false;
  }
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    x11_ = wm.info.x11.display;
    x11Fd_ = XConnectionNumber(x11_);
    x11Window_ = wm.info.x11.window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x11_, x11Window_, &attributes) && attributes.visual) {
      x11Visual_.visual = attributes.visual;
      x11Visual_.depth = attributes.depth;
      x11Visual_.red_mask = attributes.visual->red_mask;
      x11Visual_.green_mask = attributes.visual->green_mask;
      x11Visual_.blue_mask = attributes.visual->blue_mask;
      x11Gc_ = XCreateGC(x11_, x11Window_, 0, nullptr);
    }
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
    frameIntervalNs_ = 1'000'000'000 / std::uint64_t(mode.refresh_rate);
  SDL_ShowCursor(SDL_DISABLE);  // over the window only: the game draws its own pointer there
  // Text input carries the keyboard's characters; where it would bring up a keyboard on the screen,
  // it waits for the game to read a name (TextInputChanged).
  if (!SDL_HasScreenKeyboardSupport() || textInput.Active) SDL_StartTextInput();
  UpdateLayout();
  Service(true);
  return true;
}

void SdlBackend::Release() {
  if (x11Gc_) XFreeGC(x11_, x11Gc_);
  x11Gc_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  x11_ = nullptr;
  x11Fd_ = -1;
  gamepads_.LetGoAll();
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

void SdlBackend::DisplayModeChanged() {
  // A way out's lines begin on the fresh text screen.
  if (!display.Graphics) errorLines_.clear();
}

void SdlBackend::ErrorLine(std::string_view text) {
  Backend::ErrorLine(text);
  errorLines_.emplace_back(text);
}

void SdlBackend::Shutdown() {
  if (record_) record_->Finish();
  if (windowSizeChanged_) SaveChangedSettings();
  // The lines of the way out reach the text screen too, for the moment the window still exists.
  if (window_ && PictureChanged()) Present();
  if (window_ && processExit.Reason == ExitReason::Finished && !console.Lines.empty()) HoldLastLines();
  Release();
  // The host's own words, not the game's code page.
  const std::string displayFailure = mouseRefused_ ? "binora: cannot open the display: " + failure_ : "";
  if (!displayFailure.empty()) Backend::ErrorLine(displayFailure);
  // Started from a desktop menu, nobody reads standard error: a failure's lines, the text screen's
  // and standard error's, are shown in a box as well.
  if (processExit.Reason != ExitReason::Failed || ErrorsReachATerminal()) return;
  std::vector<std::string> lines = console.Lines;
  lines.insert(lines.end(), errorLines_.begin(), errorLines_.end());
  std::string text = lines.empty() ? std::string() : ErrorBoxText(lines, processExit.Code, CurrentFolder());
  if (!displayFailure.empty()) text += (text.empty() ? "" : "\n") + displayFailure;
  if (!text.empty()) ShowErrorBox(text);
}

void SdlBackend::HoldLastLines() {
  hostQuiet_ = false;  // SDL and Xlib read the display from here on
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) return;
  g_interrupted = 0;
  const std::uint64_t end = HostNs() + kLastLinesNs;
  for (std::uint64_t now; !g_interrupted && (now = HostNs()) < end;) {
    // On the host's clock: the machine's may stand still (the player away, a recording ended).
    SleepOnDisplay(end - now);
    SDL_PumpEvents();
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      switch (e.type) {
        case SDL_QUIT:
        case SDL_MOUSEBUTTONDOWN:
          return;
        case SDL_KEYDOWN:
          if (!e.key.repeat) return;  // a key held since before is no answer
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateLayout();
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) windowDirty_ = true;
          break;
        default:
          break;
      }
    }
    if (PictureChanged()) Present();
  }
}

void SdlBackend::SaveChangedSettings() {
  windowSizeChanged_ = false;
  SaveSettings(settingsPath_, settings_);  // a setting that cannot be kept is no reason to stop
}

// --- Display ---------------------------------------------------------------------------------

void SdlBackend::UpdateLayout() {
  if (!window_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  surfaceW_ = surface->w;
  surfaceH_ = surface->h;
  int points = 0, ignored = 0;
  SDL_GetWindowSize(window_, &points, &ignored);
  pixelsPerPoint_ = points > 0 ? double(surfaceW_) / points : 1.0;
  picture_ = FitPicture(surfaceW_, surfaceH_, aspectCorrection_);
  windowDirty_ = true;
}

bool SdlBackend::PictureChanged() const {
  if (windowDirty_ || display.Graphics != shownGraphics_) return true;
  if (!display.Graphics) return console.Version != shownText_;
  if (!display.Damage.Empty() || display.DacVersion != shownDac_) return true;
  const bool pointer = mouseDriver.PointerShown;
  if (pointer != shownPointer_) return true;
  return pointer && (mouseDriver.X / 2 != shownPointerX_ || mouseDriver.Y != shownPointerY_);
}

void SdlBackend::Present() {
  hostQuiet_ = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface->w != surfaceW_ || surface->h != surfaceH_) UpdateLayout();
  const bool whole = windowDirty_ || display.Graphics != shownGraphics_;
  windowDirty_ = false;
  shownGraphics_ = display.Graphics;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (picture_.x < 0 || picture_.y < 0) {
    // A window smaller than the picture (it can be made so in full screen): black until it grows.
    TakeFrame();
    if (whole) SendToWindow(surface, nullptr);
  } else if (!display.Graphics) {
    TakeFrame();  // the picture is gone; it is converted again when graphics come back
    PresentText(surface);
  } else {
    PresentPicture(surface, TakeFrame(), whole);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SdlBackend::PresentText(SDL_Surface* surface) {
  shownText_ = console.Version;
  text_.Render(console.Lines, textArgb_.data());
  // Nearest pixels, the text screen's 640 x 400 over the picture's place, a window row at a time
  // (a whole window's worth of rows would be megabytes kept for a screen seldom shown).
  const int W = picture_.w, H = picture_.h;
  band_.resize(std::size_t(W));
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(picture_.y) * surface->pitch +
              std::ptrdiff_t(picture_.x) * surface->format->BytesPerPixel;
  for (int j = 0; j < H; ++j, row += surface->pitch) {
    const std::uint32_t* src = textArgb_.data() + std::size_t(j * TextScreen::Height / H) * TextScreen::Width;
    for (int i = 0; i < W; ++i) band_[std::size_t(i)] = src[i * TextScreen::Width / W];
    SDL_ConvertPixels(W, 1, SDL_PIXELFORMAT_ARGB8888, band_.data(), W * 4, surface->format->format, row,
                      surface->pitch);
  }
  SendToWindow(surface, nullptr);
}

void SdlBackend::PresentPicture(SDL_Surface* surface, const FrameDamage& written, bool whole) {
  const SDL_PixelFormat* format = surface->format;
  FrameDamage d = written;
  if (display.DacVersion != shownDac_ || whole) {
    shownDac_ = display.DacVersion;
    for (std::size_t i = 0; i < 256; ++i)
      colours_[i] =
          SDL_MapRGB(format, ExpandComponent(display.Dac[3 * i]), ExpandComponent(display.Dac[3 * i + 1]),
                     ExpandComponent(display.Dac[3 * i + 2]));
    d.AddAll();
  }
  // The pointer's boxes count only when it moved, or when the picture under it changed.
  const int arrowW = int(kPointerArrow[0].size()), arrowH = int(kPointerArrow.size());
  const bool pointer = mouseDriver.PointerShown;
  const int px = mouseDriver.X / 2, py = mouseDriver.Y;
  if (pointer != shownPointer_ || (pointer && (px != shownPointerX_ || py != shownPointerY_))) {
    if (shownPointer_)
      d.Add(shownPointerX_, shownPointerY_, shownPointerX_ + arrowW - 1, shownPointerY_ + arrowH - 1);
    if (pointer) d.Add(px, py, px + arrowW - 1, py + arrowH - 1);
  } else if (pointer && Overlaps(d, px, py, px + arrowW - 1, py + arrowH - 1)) {
    d.Add(px, py, px + arrowW - 1, py + arrowH - 1);
  }
  d.X1 = std::min(d.X1, kWidth - 1);
  d.Y1 = std::min(d.Y1, kHeight - 1);
  shownPointer_ = pointer;
  shownPointerX_ = px;
  shownPointerY_ = py;
  if (d.Empty()) return;

  for (int y = d.Y0; y <= d.Y1; ++y) {
    const std::size_t at = std::size_t(y) * kWidth;
    for (int x = d.X0; x <= d.X1; ++x)
      converted_[at + std::size_t(x)] = colours_[display.Shown[at + std::size_t(x)]];
  }
  if (pointer)
    DrawPointerArrow(
        converted_.data(), px, py, SDL_MapRGB(format, 255, 255, 255),
        SDL_MapRGB(format, 0, 0, 0));  // over the picture only: the frame buffer never sees the pointer

  // Across, the scale is a whole factor; down, it is one too, or 1.2 times one with the 4:3 look.
  const int W = picture_.w, H = picture_.h, across = W / kWidth;
  const RowSpan rows = WindowRows(d.Y0, d.Y1, H, filter_);
  const int iStart = d.X0 * across, iEnd = (d.X1 + 1) * across, bandW = iEnd - iStart;
  const bool direct =
      format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
  if (!direct) band_.resize(std::size_t(bandW) * std::size_t(rows.End - rows.First));
  for (int j = rows.First; j < rows.End; ++j) {
    std::uint32_t* dst =
        direct ? reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                  std::ptrdiff_t(picture_.y + j) * surface->pitch) +
                     picture_.x + iStart
               : band_.data() + std::size_t(j - rows.First) * std::size_t(bandW);
    const RowSource src = SourceRow(j, H, filter_);
    const std::uint32_t* a = converted_.data() + std::size_t(src.Row) * kWidth;
    if (src.Weight == 256) {
      for (int x = d.X0; x <= d.X1; ++x)
        for (int k = 0; k < across; ++k) *dst++ = a[x];
    } else {
      const std::uint32_t* b = a + kWidth;
      for (int x = d.X0; x <= d.X1; ++x) {
        const std::uint32_t mixed = Mix(a[x], b[x], std::uint32_t(src.Weight));
        for (int k = 0; k < across; ++k) *dst++ = mixed;
      }
    }
  }
  if (!direct) {
    // The colours were mapped for the surface's format already; only the layout differs.
    auto* to = static_cast<std::uint8_t*>(surface->pixels) +
               std::ptrdiff_t(picture_.y + rows.First) * surface->pitch +
               std::ptrdiff_t(picture_.x + iStart) * format->BytesPerPixel;
    for (int j = 0; j < rows.End - rows.First; ++j)
      for (int i = 0; i < bandW; ++i)
        std::memcpy(to + std::ptrdiff_t(j) * surface->pitch + std::ptrdiff_t(i) * format->BytesPerPixel,
                    &band_[std::size_t(j) * std::size_t(bandW) + std::size_t(i)], format->BytesPerPixel);
  }
  const SDL_Rect rect{picture_.x + iStart, picture_.y + rows.First, bandW, rows.End - rows.First};
  SendToWindow(surface, whole ? nullptr : &rect);
}

void SdlBackend::SendToWindow(SDL_Surface* surface, const SDL_Rect* rect) {
  const SDL_PixelFormat* format = surface->format;
  if (x11Gc_ && format->BytesPerPixel == 4 && format->Rmask == x11Visual_.red_mask &&
      format->Gmask == x11Visual_.green_mask && format->Bmask == x11Visual_.blue_mask) {
    XImage image{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = x11Visual_.depth;
    image.bytes_per_line = surface->pitch;
    image.bits_per_pixel = 32;
    image.red_mask = x11Visual_.red_mask;
    image.green_mask = x11Visual_.green_mask;
    image.blue_mask = x11Visual_.blue_mask;
    if (XInitImage(&image)) {
      const SDL_Rect all{0, 0, surface->w, surface->h};
      const SDL_Rect& r = rect ? *rect : all;
      XPutImage(x11_, x11Window_, x11Gc_, &image, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h));
      XFlush(x11_);
      return;
    }
  }
  if (rect)
    SDL_UpdateWindowSurfaceRects(window_, rect, 1);
  else
    SDL_UpdateWindowSurface(window_);
}

// --- Events ----------------------------------------------------------------------------------

bool SdlBackend::HostEventsPending() {
  if (!x11_) return true;  // another display system: SDL looks itself
  if (XEventsQueued(x11_, QueuedAlready) > 0) return true;
  pollfd p{x11Fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

void SdlBackend::Service(bool force) {
  if (!window_) return;
  const std::uint64_t now = NowNs();
  if (!force && now - lastPumpNs_ < kPumpIntervalNs) return;
  lastPumpNs_ = now;
  // A controller's events and its coming wake no display: SDL is asked for them at every service
  // while one is taken up, and for a new one every kDeviceLookNs.
  const std::uint64_t host = HostNs();
  const bool devices = gamepads_.Any() || host - lastDeviceLookNs_ >= kDeviceLookNs;
  if (devices) {
    hostQuiet_ = false;
    lastDeviceLookNs_ = host;
  }
  if (!hostQuiet_) {
    if (devices || HostEventsPending()) SDL_PumpEvents();
    SDL_Event e;
    while (!HoldingInput(now) && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      HandleEvent(e);
  }
  if (away_) StandStill();
  if (gamepads_.Any()) gamepads_.Step(HostNs());
  // Shown once a display frame at most.
  if (now - lastPresentNs_ >= frameIntervalNs_ && PictureChanged()) {
    lastPresentNs_ = now;
    Present();
  }
}

void SdlBackend::MoveTo(int windowX, int windowY) {
  if (picture_.w <= 0 || picture_.h <= 0) return;
  const int sx = int(windowX * pixelsPerPoint_), sy = int(windowY * pixelsPerPoint_);
  int x = (sx - picture_.x) * 640 / picture_.w;
  int y = (sy - picture_.y) * kHeight / picture_.h;
  if (sx < picture_.x) x = 0;
  if (sy < picture_.y) y = 0;
  PointerTo(x, y);
}

void SdlBackend::PointerTo(int x, int y) {
  if (record_) {
    record_->Move(x / 2, y);  // a whole screen pixel, as a `move` line says
  } else {
    PointerMoved(x, y);
  }
}

void SdlBackend::Press(std::uint16_t button) {
  if (record_) {
    record_->Press(button);
  } else {
    ButtonDown(button);
  }
}

void SdlBackend::Release(std::uint16_t button) {
  if (record_) {
    record_->Release(button);
  } else {
    ButtonUp(button);
  }
}

void SdlBackend::Type(std::string_view characters, std::uint8_t place) {
  if (record_) {
    record_->Keys(characters, place);
  } else {
    KeyPressed(characters, place);
  }
}

void SdlBackend::GamepadPointerBy(int dx, int dy) {
  const int x = std::clamp(mouseDriver.X / 2 + dx, 0, kWidth - 1);
  const int y = std::clamp(mouseDriver.Y + dy, 0, kHeight - 1);
  PointerTo(2 * x, y);
}

void SdlBackend::GamepadButton(std::uint16_t button, bool down) {
  if (down) {
    Press(button);
    pressedAtNs_ = NowNs();
  } else {
    Release(button);
  }
}

void SdlBackend::Break() {
  if (record_) {
    record_->Break();
  } else {
    BreakRequested();
  }
}

void SdlBackend::Screenshot() {
  if (!record_) {
    SaveScreenshot();
    return;
  }
  // Named as the screenshot will be, by when PrintScreen was pressed; a name the recording has
  // used already (two in a second) takes the next, so that the replay keeps both.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string name;
  for (int attempt = 1; name.empty() || shotNames_.contains(name); ++attempt)
    name = ScreenshotName(local, attempt);
  shotNames_.insert(name);
  shotTimes_.push_back(local);
  record_->Shot(name);
}

void SdlBackend::TakeShot(const std::string&) {
  const std::tm local = shotTimes_.front();
  shotTimes_.pop_front();
  SaveScreenshot(local);
}

void SdlBackend::Closed() {
  if (record_) {
    record_->Close();
  } else {
    WindowClosed();
  }
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
  ++eventsHandled_;
  // A controller plugged in or pulled out is taken up or let go, away or not.
  if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
    gamepads_.Handle(e);
    return;
  }
  // Nothing the player does while away reaches the game, not even the keys that stand for the
  // window (Alt+Enter): the machine stands still.
  if (away_ && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) return;
  if (gamepads_.Handle(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      Closed();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) Closed();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateLayout();
      // The player's own size for the window (not the full screen's, nor a maximised one's).
      if (e.window.event == SDL_WINDOWEVENT_RESIZED &&
          !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
        settings_.values.windowWidth = e.window.data1;
        settings_.values.windowHeight = e.window.data2;
        windowSizeChanged_ = true;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) windowDirty_ = true;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          minimised_ = false;  // a window with the focus is in front of the player
          break;
        default:
          break;
      }
      UpdateAway();
      break;
    case SDL_MOUSEMOTION:
      MoveTo(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      std::uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? ButtonLeft
                          : e.button.button == SDL_BUTTON_RIGHT  ? ButtonRight
                          : e.button.button == SDL_BUTTON_MIDDLE ? ButtonMiddle
                                                                 : 0;
      MoveTo(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        Press(bit);
        pressedAtNs_ = NowNs();
      } else {
        Release(bit);
      }
      break;
    }
    case SDL_KEYDOWN: {
      SDL_Keycode key = e.key.keysym.sym;
      Uint16 mods = e.key.keysym.mod;
      if (key == SDLK_PRINTSCREEN) {
        // A platform key with or without modifiers; the game never sees it.
        if (!e.key.repeat) Screenshot();
        break;
      }
      dropText_ = (mods & KMOD_ALT) != 0;
      textKey_ = e.key.keysym.scancode;
      if (mods & KMOD_ALT) {
        // Platform keys; nothing typed with Alt reaches the game.
        if (e.key.repeat) break;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          UpdateLayout();
          settings_.values.fullscreen = !full;
          SaveChangedSettings();
        } else if (key == SDLK_a) {
          aspectCorrection_ = !aspectCorrection_;
          UpdateLayout();
          settings_.values.aspect = aspectCorrection_;
          SaveChangedSettings();
        } else if (key == SDLK_s || e.key.keysym.scancode == SDL_SCANCODE_S) {
          // The second screenshot key, for the desktops that keep PrintScreen for their own tool;
          // the S key's place, whatever the layout types there.
          Screenshot();
        }
        break;
      }
      if ((mods & KMOD_CTRL) && (key == SDLK_PAUSE || key == SDLK_SCROLLLOCK || key == SDLK_CANCEL)) {
        Break();  // Ctrl-Break
        break;
      }
      Type(KeyDownCharacters(key, mods));
      break;
    }
    case SDL_TEXTINPUT: {
      if (dropText_) {
        dropText_ = false;
        break;
      }
      const std::string typed = TextCharacters(e.text.text);
      Type(typed, KeyPlace(typed, textKey_));
      textKey_ = SDL_SCANCODE_UNKNOWN;
      break;
    }
    default:
      break;
  }
}

void SdlBackend::UpdateAway() {
  const bool away = PlayerAway();
  if (away == away_) return;
  const std::uint64_t host = HostNs();
  if (away) {
    awaySinceNs_ = host;
  } else {
    awayTotalNs_ += host - awaySinceNs_;
  }
  away_ = away;
}

void SdlBackend::StandStill() {
  hostQuiet_ = false;
  // A recorded game's break or close is on its way to the game: the machine goes on to it.
  while (away_ && window_ && !(record_ && (record_->EndComing() || g_breakToRecord.load()))) {
    if (PictureChanged()) Present();
    // A break's signal wakes it too; the half second only bounds a signal that came just before
    // the sleep.
    SleepOnDisplay(500'000'000);
    HonourBreak();  // Ctrl-C still ends the game
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(e);
  }
  lastPumpNs_ = NowNs();
}

bool SdlBackend::WaitForEvent(std::uint64_t untilNs) {
  const std::uint64_t now = NowNs();
  if (untilNs <= now) return true;
  if (window_ && !hostQuiet_ && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  const int slept = SleepOnDisplay(untilNs - now);
  // Only Xlib reads the X connection: a sleep on it that ran out leaves nothing queued.
  hostQuiet_ = x11_ && slept == 0;
  return slept > 0;
}

int SdlBackend::SleepOnDisplay(std::uint64_t ns) {
  const timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  if (!window_) {
    nanosleep(&ts, nullptr);
    return 0;
  }
  if (x11_) {
    if (!hostQuiet_ && XEventsQueued(x11_, QueuedAlready) > 0) return 1;
    pollfd p{x11Fd_, POLLIN, 0};
    return ppoll(&p, 1, &ts, nullptr);  // one descriptor: 1, 0, or -1 for a signal
  }
  // Whole milliseconds, rounded up: waking a little after a tick is harmless, before it is not.
  const std::uint64_t ms = std::min<std::uint64_t>((ns + 999'999) / 1'000'000, 1000);
  return SDL_WaitEventTimeout(nullptr, int(ms)) != 0 ? 1 : 0;
}

std::uint64_t SdlBackend::IdleDeadline() {
  const std::uint64_t now = NowNs();
  std::uint64_t until = std::min(NextTickDueNs(), now + kIdleSleepWithoutTicksNs);
  // A picture drawn since the last presentation is shown at the next display frame, not later.
  if (PictureChanged()) until = std::min(until, std::max(now, lastPresentNs_ + frameIntervalNs_));
  return until;
}

void SdlBackend::Poll(InputCall) {
  if (record_) {
    record_->Poll();
    return;
  }
  DeliverTicks();
  Service();
  HonourBreak();
  if (!pacing_.MaySleep(tickSource.Schedule.Delivered, eventsHandled_)) return;
  // The wait has looked at the window already; the events it found are handled now.
  if (WaitForEvent(IdleDeadline())) Service(true);
  DeliverTicks();
  HonourBreak();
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
  hostQuiet_ = false;
  if (window_ && SDL_GetMouseFocus() == window_ && picture_.w > 0) {
    const int sx = picture_.x + (mouseDriver.X * picture_.w + picture_.w / 2) / 640;
    const int sy = picture_.y + (mouseDriver.Y * picture_.h + picture_.h / 2) / kHeight;
    SDL_WarpMouseInWindow(window_, int(sx / pixelsPerPoint_), int(sy / pixelsPerPoint_));
  }
}

// --- Keyboard and time -----------------------------------------------------------------------

void SdlBackend::WaitForInput() {
  if (record_) {
    record_->WaitForInput();
    return;
  }
  DeliverTicks();
  WaitForEvent(IdleDeadline());
  Service(true);
  DeliverTicks();
}

void SdlBackend::Delay(std::uint16_t ms) {
  if (record_) {
    record_->Delay(ms);
    return;
  }
  const std::uint64_t end = NowNs() + std::uint64_t(ms) * NsPerMs;
  // Input is not looked at, but the ticks go on, the picture is still shown and a closed window
  // still ends it.
  for (;;) {
    DeliverTicks();
    Service(true);
    if (NowNs() >= end) break;
    WaitForEvent(std::min(end, IdleDeadline()));
  }
}

// --- Recording -------------------------------------------------------------------------------

void SdlBackend::LookAtWindow(bool always) {
  if (g_breakToRecord.exchange(false)) record_->Break();
  Service(always);
}

void SdlBackend::SleepOnWindow(std::uint64_t ns) { SleepOnDisplay(ns); }

}  // namespace

Language ChosenLanguage(const DesktopOptions& options) {
  if (options.language) return *options.language;
  return LoadSettings(SettingsPath()).values.language.value_or(Language::Greek);
}

std::unique_ptr<Backend> MakeSdlBackend(const DesktopOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace platform::desktop
