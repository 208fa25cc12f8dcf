// The game's window and its size at the start.
#include "platform/desktop/window.h"

#include <algorithm>

#include "platform/desktop/scaling.h"
#include "platform/desktop/window_icon.h"

namespace platform::desktop {

namespace {

constexpr int PictureWidth = ScreenWidth, PictureHeight = ScreenHeight;
constexpr int MinDefaultScale = 3;

struct WindowSize {
  int Width = 0, Height = 0;
};

WindowSize StartSize(const DesktopOptions& options, const DesktopSettings& settings, bool aspect) {
  const int tall = aspect ? CorrectedHeight : PictureHeight;
  int scale = MinDefaultScale;
  SDL_Rect usable;
  if (options.Scale) {
    scale = *options.Scale;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (PictureWidth * (scale + 1) <= usable.w * 9 / 10 && tall * (scale + 1) <= usable.h * 9 / 10)
      ++scale;
  }
  WindowSize size{PictureWidth * scale, tall * scale};
  if (!options.Scale && settings.WindowWidth > 0) {
    // The size the player last gave the window.
    size.Width = std::max(settings.WindowWidth, PictureWidth);
    size.Height = std::max(settings.WindowHeight, CorrectedHeight);
    // Kept on a larger display, or edited by hand: never larger than this display.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= PictureWidth &&
        usable.h >= CorrectedHeight) {
      size.Width = std::min(size.Width, usable.w);
      size.Height = std::min(size.Height, usable.h);
    }
  }
  return size;
}

}  // namespace

SDL_Window* OpenGameWindow(const DesktopOptions& options, const DesktopSettings& settings, bool aspect,
                           std::string& failure) {
  const WindowSize size = StartSize(options, settings, aspect);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Fullscreen.value_or(false)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Binora 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.Width, size.Height, flags);
  if (!window) {
    failure = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, PictureWidth, CorrectedHeight);
  SetGameIcon(window);
  return window;
}

}  // namespace platform::desktop
