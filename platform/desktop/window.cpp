// The game's window and its size at the start.
#include "platform/desktop/window.h"

#include <algorithm>

#include "platform/desktop/scaling.h"
#include "platform/desktop/window_icon.h"

namespace platform::desktop {

namespace {

constexpr int kWidth = ScreenWidth, kHeight = ScreenHeight;
constexpr int kMinDefaultScale = 3;

struct WindowSize {
  int width = 0, height = 0;
};

WindowSize StartSize(const DesktopOptions& options, const DesktopSettings& settings, bool aspect) {
  const int tall = aspect ? kCorrectedHeight : kHeight;
  int scale = kMinDefaultScale;
  SDL_Rect usable;
  if (options.scale) {
    scale = *options.scale;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (kWidth * (scale + 1) <= usable.w * 9 / 10 && tall * (scale + 1) <= usable.h * 9 / 10) ++scale;
  }
  WindowSize size{kWidth * scale, tall * scale};
  if (!options.scale && settings.windowWidth > 0) {
    // The size the player last gave the window.
    size.width = std::max(settings.windowWidth, kWidth);
    size.height = std::max(settings.windowHeight, kCorrectedHeight);
    // Kept on a larger display, or edited by hand: never larger than this display.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= kWidth && usable.h >= kCorrectedHeight) {
      size.width = std::min(size.width, usable.w);
      size.height = std::min(size.height, usable.h);
    }
  }
  return size;
}

}  // namespace

SDL_Window* OpenGameWindow(const DesktopOptions& options, const DesktopSettings& settings, bool aspect,
                           std::string& failure) {
  const WindowSize size = StartSize(options, settings, aspect);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen.value_or(false)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Binora 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.width, size.height, flags);
  if (!window) {
    failure = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kWidth, kCorrectedHeight);
  SetGameIcon(window);
  return window;
}

}  // namespace platform::desktop
