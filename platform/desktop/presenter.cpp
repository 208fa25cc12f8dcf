// Presenting the core's picture or text screen in the window.
#include "platform/desktop/presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/pointer.h"
#include "platform/vga_palette.h"

namespace platform::desktop {

namespace {

constexpr int PictureWidth = ScreenWidth, PictureHeight = ScreenHeight;
// The text screen's font: an 8 x 16 console font (the first one found).
constexpr const char* ConsoleFonts[] = {"/usr/share/consolefonts/Lat15-VGA16.psf.gz",
                                        "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
                                        "/usr/share/consolefonts/default8x16.psf.gz"};

// Mixes two pixels of a format with 8-bit channels, weight / 256 of a.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t rest = 256 - weight;
  const std::uint32_t rb = ((a & 0x00FF00FFu) * weight + (b & 0x00FF00FFu) * rest) >> 8;
  const std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) * weight + ((b >> 8) & 0x00FF00FFu) * rest;
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

}  // namespace

Presenter::Presenter(const X11Link& x11, ScalingFilter filter, bool aspect)
    : x11_(x11), filter_(filter), aspect_(aspect) {
  for (const char* font : ConsoleFonts)
    if (text_.LoadFont(font)) break;
}

void Presenter::UpdateLayout() {
  if (!window_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  surfaceW_ = surface->w;
  surfaceH_ = surface->h;
  int points = 0, ignored = 0;
  SDL_GetWindowSize(window_, &points, &ignored);
  pixelsPerPoint_ = points > 0 ? double(surfaceW_) / points : 1.0;
  picture_ = FitPicture(surfaceW_, surfaceH_, aspect_);
  windowDirty_ = true;
}

void Presenter::SetAspect(bool aspect) {
  aspect_ = aspect;
  UpdateLayout();
}

bool Presenter::DriverPointAt(int windowX, int windowY, int& x, int& y) const {
  if (picture_.W <= 0 || picture_.H <= 0) return false;
  const int sx = int(windowX * pixelsPerPoint_), sy = int(windowY * pixelsPerPoint_);
  x = (sx - picture_.X) * 640 / picture_.W;
  y = (sy - picture_.Y) * PictureHeight / picture_.H;
  if (sx < picture_.X) x = 0;
  if (sy < picture_.Y) y = 0;
  return true;
}

bool Presenter::WindowPointOf(int x, int y, int& windowX, int& windowY) const {
  if (picture_.W <= 0) return false;
  const int sx = picture_.X + (x * picture_.W + picture_.W / 2) / 640;
  const int sy = picture_.Y + (y * picture_.H + picture_.H / 2) / PictureHeight;
  windowX = int(sx / pixelsPerPoint_);
  windowY = int(sy / pixelsPerPoint_);
  return true;
}

bool Presenter::PictureChanged() const {
  if (windowDirty_ || display.Graphics != shownGraphics_) return true;
  if (!display.Graphics) return console.Version != shownText_;
  return shown_.Changed();
}

void Presenter::Present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface->w != surfaceW_ || surface->h != surfaceH_) UpdateLayout();
  const bool whole = windowDirty_ || display.Graphics != shownGraphics_;
  windowDirty_ = false;
  shownGraphics_ = display.Graphics;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (picture_.X < 0 || picture_.Y < 0) {
    // A window smaller than the picture (it can be made so in full screen): black until it grows.
    TakeFrame();
    if (whole) SendToWindow(surface, nullptr);
  } else if (!display.Graphics) {
    TakeFrame();  // the picture is gone; it is converted again when graphics come back
    PresentText(surface);
  } else {
    PresentPicture(surface, whole);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Presenter::PresentText(SDL_Surface* surface) {
  shownText_ = console.Version;
  text_.Render(console.Lines, textArgb_.data());
  // Nearest pixels, the text screen's 640 x 400 over the picture's place, a window row at a time
  // (a whole window's worth of rows would be megabytes kept for a screen seldom shown).
  const int pictureW = picture_.W, pictureH = picture_.H;
  band_.resize(std::size_t(pictureW));
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(picture_.Y) * surface->pitch +
              std::ptrdiff_t(picture_.X) * surface->format->BytesPerPixel;
  for (int j = 0; j < pictureH; ++j, row += surface->pitch) {
    const std::uint32_t* src =
        textArgb_.data() + std::size_t(j * TextScreen::Height / pictureH) * TextScreen::Width;
    for (int i = 0; i < pictureW; ++i) band_[std::size_t(i)] = src[i * TextScreen::Width / pictureW];
    SDL_ConvertPixels(pictureW, 1, SDL_PIXELFORMAT_ARGB8888, band_.data(), pictureW * 4,
                      surface->format->format, row, surface->pitch);
  }
  SendToWindow(surface, nullptr);
}

void Presenter::PresentPicture(SDL_Surface* surface, bool whole) {
  const SDL_PixelFormat* format = surface->format;
  const ShownPicture::Update u = shown_.Take(whole);
  if (u.NewPalette)
    for (std::size_t i = 0; i < 256; ++i)
      colours_[i] =
          SDL_MapRGB(format, ExpandComponent(display.Dac[3 * i]), ExpandComponent(display.Dac[3 * i + 1]),
                     ExpandComponent(display.Dac[3 * i + 2]));
  const FrameDamage& d = u.Area;
  if (d.Empty()) return;
  for (int y = d.Y0; y <= d.Y1; ++y) {
    const std::size_t at = std::size_t(y) * PictureWidth;
    for (int x = d.X0; x <= d.X1; ++x)
      converted_[at + std::size_t(x)] = colours_[display.Shown[at + std::size_t(x)]];
  }
  if (u.Pointer)
    DrawPointerArrow(
        converted_.data(), u.PointerX, u.PointerY, SDL_MapRGB(format, 255, 255, 255),
        SDL_MapRGB(format, 0, 0, 0));  // over the picture only: the frame buffer never sees the pointer
  ScaleIntoSurface(surface, d, whole);
}

void Presenter::ScaleIntoSurface(SDL_Surface* surface, const FrameDamage& d, bool whole) {
  const SDL_PixelFormat* format = surface->format;
  // Across, the scale is a whole factor; down, it is one too, or 1.2 times one with the 4:3 look.
  const int pictureW = picture_.W, pictureH = picture_.H, across = pictureW / PictureWidth;
  const RowSpan rows = WindowRows(d.Y0, d.Y1, pictureH, filter_);
  const int iStart = d.X0 * across, iEnd = (d.X1 + 1) * across, bandW = iEnd - iStart;
  const bool direct =
      format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
  if (!direct) band_.resize(std::size_t(bandW) * std::size_t(rows.End - rows.First));
  for (int j = rows.First; j < rows.End; ++j) {
    std::uint32_t* dst =
        direct ? reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                  std::ptrdiff_t(picture_.Y + j) * surface->pitch) +
                     picture_.X + iStart
               : band_.data() + std::size_t(j - rows.First) * std::size_t(bandW);
    const RowSource src = SourceRow(j, pictureH, filter_);
    const std::uint32_t* a = converted_.data() + std::size_t(src.Row) * PictureWidth;
    if (src.Weight == 256) {
      for (int x = d.X0; x <= d.X1; ++x)
        for (int k = 0; k < across; ++k) *dst++ = a[x];
    } else {
      const std::uint32_t* b = a + PictureWidth;
      for (int x = d.X0; x <= d.X1; ++x) {
        const std::uint32_t mixed = Mix(a[x], b[x], std::uint32_t(src.Weight));
        for (int k = 0; k < across; ++k) *dst++ = mixed;
      }
    }
  }
  if (!direct) {
    // The colours were mapped for the surface's format already; only the layout differs.
    auto* to = static_cast<std::uint8_t*>(surface->pixels) +
               std::ptrdiff_t(picture_.Y + rows.First) * surface->pitch +
               std::ptrdiff_t(picture_.X + iStart) * format->BytesPerPixel;
    for (int j = 0; j < rows.End - rows.First; ++j)
      for (int i = 0; i < bandW; ++i)
        std::memcpy(to + std::ptrdiff_t(j) * surface->pitch + std::ptrdiff_t(i) * format->BytesPerPixel,
                    &band_[std::size_t(j) * std::size_t(bandW) + std::size_t(i)], format->BytesPerPixel);
  }
  const SDL_Rect rect{picture_.X + iStart, picture_.Y + rows.First, bandW, rows.End - rows.First};
  SendToWindow(surface, whole ? nullptr : &rect);
}

void Presenter::SendToWindow(SDL_Surface* surface, const SDL_Rect* rect) {
  const SDL_Rect all{0, 0, surface->w, surface->h};
  if (x11_.Put(surface, rect ? *rect : all)) return;
  if (rect)
    SDL_UpdateWindowSurfaceRects(window_, rect, 1);
  else
    SDL_UpdateWindowSurface(window_);
}

}  // namespace platform::desktop
