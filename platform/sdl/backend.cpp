// The desktop backend: the machine in an SDL window. It feeds the window's mouse, keys, close and
// break into the core, delivers the ticks from a thread of its own, and shows the core's picture
// through its palette with the pointer over it, or the text screen.
#include "platform/sdl/backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/idle_pacing.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/text_screen.h"
#include "platform/sdl/tick_thread.h"
#include "platform/vga_palette.h"

namespace platform::desktop {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWidth = ScreenWidth, kHeight = ScreenHeight;
constexpr std::size_t kVisible = VisibleBytes;
// The picture is shown at 4:3: each pixel is drawn 1.2 times taller than wide.
constexpr int kCorrectedHeight = 240;
constexpr int kMinDefaultScale = 3;
// The text screen's font: an 8 x 16 VGA-style console font (the first one found).
constexpr const char* kConsoleFonts[] = {"/usr/share/consolefonts/Lat15-VGA16.psf.gz",
                                         "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
                                         "/usr/share/consolefonts/default8x16.psf.gz"};

// Events are looked at no more often than this: polling loops call the driver millions of times.
constexpr auto kPumpInterval = 1ms;
// The longest idle sleep before the tick source runs (start-up) or while it is stopped.
constexpr auto kIdleSleepWithoutTicks = 10ms;
// The longest a press waits for a poll to see it before the events behind it go on regardless
// (a closed window among them).
constexpr auto kMaxPressHold = 400ms;

extern "C" void OnInterruptSignal(int) { BreakRequested(); }

// Opens a video driver that shows a window. Without SDL_VIDEODRIVER, the drivers that draw nowhere
// (offscreen, dummy) are not taken: without a display the game must find no mouse, not run
// unseen; and Wayland is tried only in a Wayland session, as its library complains on stderr.
bool InitVideo(std::string& failure) {
  if (std::getenv("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    failure = SDL_GetError();
    return false;
  }
  std::string reasons;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    std::string_view name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !std::getenv("WAYLAND_DISPLAY")) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(name).c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reasons += (reasons.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  failure = reasons.empty() ? "no video driver" : reasons;
  return false;
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const DesktopOptions& options);
  ~SdlBackend() override { Release(); }

  std::uint64_t NowNs() override { return std::uint64_t((Clock::now() - start_).count()); }
  std::uint32_t TimeOfDayHundredths() override;
  void Delay(std::uint16_t ms) override;
  void TicksStarted() override { ticks_.Start(tickSource.Handler); }
  void TicksStopping() override { ticks_.Stop(); }

  void Poll(InputCall) override;
  void TakeInput(KeyCall) override { Service(true); }
  void WaitForInput() override;

  bool ResetMouse() override;
  void PointerWarped() override { WarpHostPointer(); }

  void Shutdown() override;

 private:
  bool Open();
  void Release();
  // Looks at the window's events (at most every kPumpInterval unless forced) and presents the
  // picture when it changed, at most once a display frame.
  void Service(bool force = false);
  void HandleEvent(const SDL_Event& e);
  // Sleeps until the time given or until the window has an event, whichever comes first; true
  // when an event is waiting.
  bool WaitForEvent(Clock::time_point until);
  void UpdateLayout();
  // Moves the host pointer to where the driver's is.
  void WarpHostPointer();
  void MoveTo(int windowX, int windowY);
  void Present();
  bool PictureChanged() const;

  // What the command line asked. The scaling filter, pausing when away and the recording are
  // accepted and kept here, not acted on yet.
  DesktopOptions options_;

  // Display.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* textTexture_ = nullptr;
  SDL_Texture* scaled_ = nullptr;  // the picture at its window size
  int scaledW_ = 0, scaledH_ = 0;
  std::vector<std::uint32_t> band_;
  bool keepsPicture_ = false;  // the renderer keeps what it drew (software): partial redraws serve
  TextScreen text_;
  std::uint32_t shownText_ = ~0u;
  std::vector<std::uint32_t> textArgb_ = std::vector<std::uint32_t>(TextScreen::Width * TextScreen::Height);
  std::string failure_;                         // why the display could not be opened
  bool mouseRefused_ = false;                   // ResetMouse answered no because of it
  std::array<std::uint8_t, kVisible> shown_{};  // the pixels last presented
  DacPalette shownPalette_{};
  bool shownGraphics_ = false, shownPointer_ = false;
  int shownPointerX_ = -1, shownPointerY_ = -1;
  bool windowDirty_ = true;
  bool aspectCorrection_ = true;
  SDL_Rect picture_{0, 0, kWidth, kHeight};  // where the picture lies in the window
  Clock::duration frameInterval_ = std::chrono::microseconds(1'000'000 / 60);
  Clock::time_point lastPresent_{}, lastPump_{};
  // Pacing of idle polls: what the last poll had seen, and how many polls saw nothing new since.
  std::uint32_t eventsHandled_ = 0;
  IdlePacing pacing_;
  std::array<std::uint32_t, kVisible> argb_{};

  // Input.
  bool dropText_ = false;  // the text of a key that was a platform key (with Alt)
  // A press not yet read by the driver (mouseDriver.PressUnread) holds back the events after it
  // (its release above all), so that even the shortest click is seen by a loop that polls for
  // the button down.
  Clock::time_point pressedAt_{};

  TickThread ticks_;
  const Clock::time_point start_ = Clock::now();
};

SdlBackend::SdlBackend(const DesktopOptions& options)
    : options_(options), aspectCorrection_(options.aspect.value_or(true)) {
  for (const char* font : kConsoleFonts)
    if (text_.LoadFont(font)) break;
  struct sigaction action {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  if (!Open()) Release();
}

bool SdlBackend::Open() {
  // Ctrl-C in the terminal is the game's break request, not a request to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A 320 x 200 picture needs no graphics card: the software renderer shows it at a fraction of
  // the memory and threads of a GL driver, which machines without a GPU emulate on the CPU.
  // (SDL_RENDER_DRIVER in the environment still chooses another.)
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!InitVideo(failure_)) return false;
  const int tall = aspectCorrection_ ? kCorrectedHeight : kHeight;
  int scale = kMinDefaultScale;
  SDL_Rect usable;
  if (options_.scale) {
    scale = *options_.scale;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (kWidth * (scale + 1) <= usable.w * 9 / 10 && tall * (scale + 1) <= usable.h * 9 / 10) ++scale;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen.value_or(false)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Binora 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                             tall * scale, flags);
  if (!window_) {
    failure_ = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    failure_ = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  keepsPicture_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software";
  textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   TextScreen::Width, TextScreen::Height);
  if (!textTexture_) {
    failure_ = SDL_GetError();
    return false;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
    frameInterval_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
  SDL_ShowCursor(SDL_DISABLE);  // over the window only: the game draws its own pointer there
  SDL_StartTextInput();
  UpdateLayout();
  Service(true);
  return true;
}

void SdlBackend::Release() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  if (textTexture_) SDL_DestroyTexture(textTexture_);
  textTexture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void SdlBackend::Shutdown() {
  ticks_.Stop();
  // The lines of the way out reach the text screen too, for the moment the window still exists.
  if (window_ && PictureChanged()) Present();
  Release();
  if (mouseRefused_) ErrorLine("binora: cannot open the display: " + failure_);
}

// --- Display ---------------------------------------------------------------------------------

void SdlBackend::UpdateLayout() {
  if (!renderer_) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  int tall = aspectCorrection_ ? kCorrectedHeight : kHeight;
  int scale = std::max(1, std::min(w / kWidth, h / tall));
  picture_.w = kWidth * scale;
  picture_.h = tall * scale;
  picture_.x = (w - picture_.w) / 2;
  picture_.y = (h - picture_.h) / 2;
  windowDirty_ = true;
}

bool SdlBackend::PictureChanged() const {
  if (windowDirty_ || display.Graphics != shownGraphics_) return true;
  if (!display.Graphics) return console.Version != shownText_;
  bool pointer = mouseDriver.PointerShown;
  if (pointer != shownPointer_) return true;
  if (pointer && (mouseDriver.X / 2 != shownPointerX_ || mouseDriver.Y != shownPointerY_)) return true;
  if (display.Dac != shownPalette_) return true;
  return display.FrameBuffer && std::memcmp(display.FrameBuffer, shown_.data(), kVisible) != 0;
}

void SdlBackend::Present() {
  bool wasDirty = windowDirty_, wasGraphics = shownGraphics_;
  windowDirty_ = false;
  shownGraphics_ = display.Graphics;
  if (!display.Graphics) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    shownText_ = console.Version;
    text_.Render(console.Lines, textArgb_.data());
    SDL_UpdateTexture(textTexture_, nullptr, textArgb_.data(), TextScreen::Width * 4);
    SDL_RenderCopy(renderer_, textTexture_, nullptr, &picture_);
    SDL_RenderPresent(renderer_);
    return;
  }
  // The picture is scaled here, row by row, into a texture of the window's picture size, so that
  // a partial redraw gives exactly the pixels a whole one would: picture row y shows on the window
  // rows j with j * 200 / height = y, and column x on the columns i with i * 320 / width = x.
  bool newTexture = false;
  if (!scaled_ || scaledW_ != picture_.w || scaledH_ != picture_.h) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture_.w,
                                picture_.h);
    scaledW_ = picture_.w;
    scaledH_ = picture_.h;
    if (!scaled_) return;
    newTexture = true;
  }
  // Only the rows that changed are converted and redrawn: the menu lays a card ten times a second,
  // and scaling the whole picture each time would be most of an idle game's work. The software
  // renderer keeps what it drew last; any other renderer gets the whole picture every time.
  bool full = newTexture || wasDirty || !wasGraphics || display.Dac != shownPalette_ || !keepsPicture_;
  int x0 = 0, x1 = kWidth - 1, y0 = 0, y1 = kHeight - 1;
  const int arrowRows = int(kPointerArrow.size()), arrowCols = int(kPointerArrow[0].size());
  if (!full) {
    x0 = kWidth;
    x1 = -1;
    y0 = kHeight;
    y1 = -1;
    auto mark = [&](int ax, int ay, int bx, int by) {
      x0 = std::min(x0, std::max(ax, 0));
      x1 = std::max(x1, std::min(bx, kWidth - 1));
      y0 = std::min(y0, std::max(ay, 0));
      y1 = std::max(y1, std::min(by, kHeight - 1));
    };
    const std::uint8_t* frame = display.FrameBuffer;
    if (frame)
      for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* now = frame + y * kWidth;
        const std::uint8_t* was = shown_.data() + y * kWidth;
        if (std::memcmp(now, was, kWidth) == 0) continue;
        int first = 0, last = kWidth - 1;
        while (now[first] == was[first]) ++first;
        while (now[last] == was[last]) --last;
        mark(first, y, last, y);
      }
    if (shownPointer_)
      mark(shownPointerX_, shownPointerY_, shownPointerX_ + arrowCols - 1, shownPointerY_ + arrowRows - 1);
    if (mouseDriver.PointerShown)
      mark(mouseDriver.X / 2, mouseDriver.Y, mouseDriver.X / 2 + arrowCols - 1,
           mouseDriver.Y + arrowRows - 1);
  }
  const DacPalette& palette = display.Dac;
  std::array<std::uint32_t, 256> lut;
  for (std::size_t i = 0; i < 256; ++i)
    lut[i] = 0xFF000000u | std::uint32_t(ExpandComponent(palette[3 * i])) << 16 |
             std::uint32_t(ExpandComponent(palette[3 * i + 1])) << 8 | ExpandComponent(palette[3 * i + 2]);
  if (y1 >= y0) {
    std::size_t from = std::size_t(y0) * kWidth, to = std::size_t(y1 + 1) * kWidth;
    if (display.FrameBuffer) {
      std::memcpy(shown_.data() + from, display.FrameBuffer + from, to - from);
      for (std::size_t i = from; i < to; ++i) argb_[i] = lut[shown_[i]];
    } else {
      std::fill(argb_.begin() + std::ptrdiff_t(from), argb_.begin() + std::ptrdiff_t(to), 0xFF000000u);
    }
  }
  shownPalette_ = palette;
  shownPointer_ = mouseDriver.PointerShown;
  shownPointerX_ = mouseDriver.X / 2;
  shownPointerY_ = mouseDriver.Y;
  if (shownPointer_) {
    // Over the picture only: the frame buffer never sees the pointer.
    for (std::size_t row = 0; row < kPointerArrow.size(); ++row) {
      int y = shownPointerY_ + int(row);
      if (y >= kHeight) break;
      for (std::size_t col = 0; col < kPointerArrow[row].size(); ++col) {
        int x = shownPointerX_ + int(col);
        char c = kPointerArrow[row][col];
        if (x >= kWidth || c == '.') continue;
        argb_[std::size_t(y) * kWidth + std::size_t(x)] = c == 'W' ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  if (y1 < y0) return;
  const int W = scaledW_, H = scaledH_;
  // The scale across is a whole factor; down it is one too, or 1.2 times one with the 4:3 look.
  const int across = W / kWidth;
  int jStart = (y0 * H + kHeight - 1) / kHeight, jEnd = ((y1 + 1) * H + kHeight - 1) / kHeight;
  int iStart = x0 * across, iEnd = (x1 + 1) * across, bandW = iEnd - iStart;
  band_.resize(std::size_t(bandW) * std::size_t(jEnd - jStart));
  int lastSource = -1;
  for (int j = jStart; j < jEnd; ++j) {
    std::uint32_t* dst = band_.data() + std::size_t(j - jStart) * bandW;
    int source = j * kHeight / H;
    if (source == lastSource) {
      std::memcpy(dst, dst - bandW, std::size_t(bandW) * 4);
      continue;
    }
    lastSource = source;
    const std::uint32_t* src = argb_.data() + std::size_t(source) * kWidth;
    for (int x = x0; x <= x1; ++x)
      for (int k = 0; k < across; ++k) *dst++ = src[x];
  }
  SDL_Rect rows{iStart, jStart, bandW, jEnd - jStart};
  SDL_UpdateTexture(scaled_, &rows, band_.data(), bandW * 4);
  if (full) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  } else {
    SDL_Rect clip{picture_.x + iStart, picture_.y + jStart, bandW, jEnd - jStart};
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  SDL_RenderCopy(renderer_, scaled_, nullptr, &picture_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderPresent(renderer_);
}

// --- Events ----------------------------------------------------------------------------------

void SdlBackend::Service(bool force) {
  if (!window_) return;
  auto now = Clock::now();
  if (!force && now - lastPump_ < kPumpInterval) return;
  lastPump_ = now;
  SDL_Event e;
  while (!(mouseDriver.PressUnread && now - pressedAt_ < kMaxPressHold) && SDL_PollEvent(&e)) HandleEvent(e);
  // Looked at once a display frame: comparing the picture costs more than a poll.
  if (now - lastPresent_ >= frameInterval_) {
    lastPresent_ = now;
    if (PictureChanged()) Present();
  }
}

void SdlBackend::MoveTo(int windowX, int windowY) {
  if (picture_.w <= 0 || picture_.h <= 0) return;
  int x = (windowX - picture_.x) * 640 / picture_.w;
  int y = (windowY - picture_.y) * kHeight / picture_.h;
  if (windowX < picture_.x) x = 0;
  if (windowY < picture_.y) y = 0;
  PointerMoved(x, y);
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
  ++eventsHandled_;
  switch (e.type) {
    case SDL_QUIT:
      WindowClosed();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) WindowClosed();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateLayout();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) windowDirty_ = true;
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
        ButtonDown(bit);
        pressedAt_ = Clock::now();
      } else {
        ButtonUp(bit);
      }
      break;
    }
    case SDL_KEYDOWN: {
      SDL_Keycode key = e.key.keysym.sym;
      Uint16 mods = e.key.keysym.mod;
      dropText_ = (mods & KMOD_ALT) != 0;
      if (mods & KMOD_ALT) {
        // Platform keys; nothing typed with Alt reaches the game.
        if (e.key.repeat) break;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          UpdateLayout();
        } else if (key == SDLK_a) {
          aspectCorrection_ = !aspectCorrection_;
          UpdateLayout();
        }
        break;
      }
      if ((mods & KMOD_CTRL) && (key == SDLK_PAUSE || key == SDLK_SCROLLLOCK || key == SDLK_CANCEL)) {
        BreakRequested();  // Ctrl-Break
        break;
      }
      KeyPressed(KeyDownCharacters(key, mods));
      break;
    }
    case SDL_TEXTINPUT:
      if (dropText_) {
        dropText_ = false;
        break;
      }
      KeyPressed(TextCharacters(e.text.text));
      break;
    default:
      break;
  }
}

bool SdlBackend::WaitForEvent(Clock::time_point until) {
  auto now = Clock::now();
  if (until <= now) return true;
  if (!window_) {
    std::this_thread::sleep_until(until);
    return false;
  }
  // Whole milliseconds, rounded up: waking a little after a tick is harmless, before it is not.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return SDL_WaitEventTimeout(nullptr, int(std::min<decltype(ms)>(ms, 1000))) != 0;
}

void SdlBackend::Poll(InputCall) {
  Service();
  HonourBreak();
  if (!pacing_.MaySleep(ticks_.Count(), eventsHandled_)) return;
  auto now = Clock::now();
  auto until = std::min(ticks_.NextDue(), now + kIdleSleepWithoutTicks);
  // A picture drawn since the last presentation is shown at the next display frame, not later.
  if (PictureChanged()) until = std::min(until, lastPresent_ + frameInterval_);
  // The wait has looked at the window already; the events it found are handled now.
  if (WaitForEvent(until)) Service(true);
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
  if (window_ && SDL_GetMouseFocus() == window_ && picture_.w > 0) {
    int wx = picture_.x + (mouseDriver.X * picture_.w + picture_.w / 2) / 640;
    int wy = picture_.y + (mouseDriver.Y * picture_.h + picture_.h / 2) / kHeight;
    SDL_WarpMouseInWindow(window_, wx, wy);
  }
}

// --- Keyboard and time -----------------------------------------------------------------------

void SdlBackend::WaitForInput() {
  WaitForEvent(Clock::now() + (PictureChanged() ? kPumpInterval : kIdleSleepWithoutTicks));
  Service(true);
}

void SdlBackend::Delay(std::uint16_t ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  // Input is not looked at, but the picture is still shown and a closed window still ends it.
  for (;;) {
    Service(true);
    auto now = Clock::now();
    if (now >= end) break;
    auto until = end;
    if (PictureChanged())
      until = std::min(until, std::max(now + kPumpInterval, lastPresent_ + frameInterval_));
    WaitForEvent(until);
  }
}

std::uint32_t SdlBackend::TimeOfDayHundredths() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  return std::uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + hundredths);
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const DesktopOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace platform::desktop
