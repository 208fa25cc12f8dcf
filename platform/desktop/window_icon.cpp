#include "platform/desktop/window_icon.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace platform::desktop {

namespace {

// Where the 64 x 64 icon lies from the program's folder: the build tree's icons, then the
// installed theme (the program in libexec/binora/, the icons in share/icons/ of the same prefix).
constexpr const char* IconPlaces[] = {"icons/64x64/apps/binora.png",
                                      "../../share/icons/hicolor/64x64/apps/binora.png"};

}  // namespace

SDL_Surface* LoadIconSurface(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
    png_image_free(&image);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    png_image_free(&image);
    return nullptr;
  }
  if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

void SetGameIcon(SDL_Window* window) {
  char* base = SDL_GetBasePath();
  if (!base) return;
  const std::string folder = base;
  SDL_free(base);
  for (const char* place : IconPlaces) {
    if (SDL_Surface* icon = LoadIconSurface(folder + place)) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
      return;
    }
  }
}

}  // namespace platform::desktop
