// The replay in a window: the virtual clock held to the wall clock (times the speed chosen), the
// picture, the pointer and the text screen shown as the desktop shows them, and the window's keys.
#include "platform/desktop/watch_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "platform/desktop/scaling.h"
#include "platform/desktop/text_screen.h"
#include "platform/desktop/video.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"
#include "platform/vga_palette.h"

namespace platform::desktop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MaxSpeed = 64;
constexpr std::uint64_t FrameNs = 1'000'000'000 / 60;
// The window's events are looked at no more often than this.
constexpr std::uint64_t LookNs = 2'000'000;
// The clock runs ahead of the wall clock by this much at most before the window sleeps; behind it
// by more than MaxBehindNs (a slow host, a long shot written) it gives up the rest.
constexpr std::uint64_t MaxAheadNs = 2'000'000;
constexpr std::uint64_t MaxBehindNs = 100'000'000;
constexpr const char* ConsoleFonts[] = {"/usr/share/consolefonts/Lat15-VGA16.psf.gz",
                                        "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
                                        "/usr/share/consolefonts/default8x16.psf.gz"};

class WatchWindow final : public ReplayWatcher {
 public:
  ~WatchWindow() override { Close(); }
  bool Open(std::string& failure);
  bool ClockMoved(std::uint64_t nowNs) override;

 private:
  std::uint64_t WallNs() const { return std::uint64_t((Clock::now() - start_).count()); }
  void Close();
  // The clock's moment nowNs is where the wall clock stands now.
  void Rebase(std::uint64_t nowNs) {
    virtualBaseNs_ = nowNs;
    wallBaseNs_ = WallNs();
  }
  // Handles the window's events; false once it is closed.
  bool Look(std::uint64_t nowNs);
  void SetSpeed(int speed, std::uint64_t nowNs);
  void ShowTitle();
  void Present();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;
  SDL_Texture* text_ = nullptr;
  TextScreen textScreen_;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(TextScreen::Width * TextScreen::Height);
  const Clock::time_point start_ = Clock::now();
  std::uint64_t virtualBaseNs_ = 0, wallBaseNs_ = 0, lastLookNs_ = 0, lastPresentNs_ = 0;
  int speed_ = 1;
  bool paused_ = false;
};

bool WatchWindow::Open(std::string& failure) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole pixels, as the desktop's nearest filter
  if (!InitVideo(failure)) return false;
  window_ =
      SDL_CreateWindow("Binora 2 replay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * 3,
                       CorrectedHeight * 3, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer_) {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              TextScreen::Width, TextScreen::Height);
  }
  if (!picture_ || !text_) {
    failure = SDL_GetError();
    Close();
    return false;
  }
  for (const char* font : ConsoleFonts)
    if (textScreen_.LoadFont(font)) break;
  ShowTitle();
  Present();
  return true;
}

void WatchWindow::Close() {
  if (text_) SDL_DestroyTexture(text_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  text_ = picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void WatchWindow::ShowTitle() {
  std::string title = "Binora 2 replay";
  if (paused_) {
    title += " (paused: Space goes on)";
  } else if (speed_ > 1) {
    title += " (" + std::to_string(speed_) + "x: - slower, 1 real speed)";
  } else {
    title += " (Space pauses, + runs faster)";
  }
  SDL_SetWindowTitle(window_, title.c_str());
}

void WatchWindow::SetSpeed(int speed, std::uint64_t nowNs) {
  speed_ = std::clamp(speed, 1, MaxSpeed);
  Rebase(nowNs);
  ShowTitle();
}

bool WatchWindow::Look(std::uint64_t nowNs) {
  lastLookNs_ = WallNs();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
      return false;
    if (e.type != SDL_KEYDOWN) continue;
    switch (e.key.keysym.sym) {
      case SDLK_SPACE:
        paused_ = !paused_;
        Rebase(nowNs);
        ShowTitle();
        break;
      case SDLK_PLUS:
      case SDLK_EQUALS:
      case SDLK_KP_PLUS:
        SetSpeed(speed_ * 2, nowNs);
        break;
      case SDLK_MINUS:
      case SDLK_KP_MINUS:
        SetSpeed(speed_ / 2, nowNs);
        break;
      case SDLK_1:
      case SDLK_KP_1:
        SetSpeed(1, nowNs);
        break;
      default:
        break;
    }
  }
  return true;
}

bool WatchWindow::ClockMoved(std::uint64_t nowNs) {
  std::uint64_t wall = WallNs();
  if (wall - lastLookNs_ >= LookNs && !Look(nowNs)) return false;
  while (paused_) {
    if (wall - lastPresentNs_ >= FrameNs) Present();
    SDL_WaitEventTimeout(nullptr, 16);
    if (!Look(nowNs)) return false;
    wall = WallNs();
  }
  // Where the wall clock says the replay should be, at the speed chosen.
  for (;;) {
    const std::uint64_t due = wallBaseNs_ + (nowNs - virtualBaseNs_) / std::uint64_t(speed_);
    if (due <= wall + MaxAheadNs) {
      if (wall > due + MaxBehindNs) Rebase(nowNs);
      break;
    }
    if (wall - lastPresentNs_ >= FrameNs) Present();
    const std::uint64_t sleepMs = std::min<std::uint64_t>((due - wall) / 1'000'000 + 1, 16);
    SDL_WaitEventTimeout(nullptr, int(sleepMs));
    if (!Look(nowNs)) return false;
    if (paused_) return ClockMoved(nowNs);
    wall = WallNs();
  }
  if (wall - lastPresentNs_ >= FrameNs) Present();
  return true;
}

void WatchWindow::Present() {
  lastPresentNs_ = WallNs();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PictureRect fit = FitPicture(w, h, true);
  const SDL_Rect to{fit.X, fit.Y, fit.W, fit.H};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (display.Graphics && display.FrameBuffer) {
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i)
      colours[i] = 0xFF000000u | std::uint32_t(ExpandComponent(display.Dac[3 * i])) << 16 |
                   std::uint32_t(ExpandComponent(display.Dac[3 * i + 1])) << 8 |
                   ExpandComponent(display.Dac[3 * i + 2]);
    // The frame buffer as the game has it, the pointer over it; what the shots take is not touched.
    for (std::size_t i = 0; i < VisibleBytes; ++i) pixels_[i] = colours[display.FrameBuffer[i]];
    if (mouseDriver.PointerShown)
      DrawPointerArrow(pixels_.data(), mouseDriver.X / 2, mouseDriver.Y, 0xFFFFFFFFu, 0xFF000000u);
    SDL_UpdateTexture(picture_, nullptr, pixels_.data(), ScreenWidth * 4);
    SDL_RenderCopy(renderer_, picture_, nullptr, &to);
  } else {
    textScreen_.Render(console.Lines, pixels_.data());
    SDL_UpdateTexture(text_, nullptr, pixels_.data(), TextScreen::Width * 4);
    SDL_RenderCopy(renderer_, text_, nullptr, &to);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace

std::unique_ptr<ReplayWatcher> OpenWatchWindow(std::string& failure) {
  auto window = std::make_unique<WatchWindow>();
  if (!window->Open(failure)) return nullptr;
  return window;
}

}  // namespace platform::desktop
