// Presenting: the core's picture through its palette with the pointer over it, scaled into the
// window's surface (a whole factor across, the same or 1.2 times it down with the 4:3 look, by
// the filter chosen), or the text screen; only the rectangle that changed is sent to the window,
// on X11 through the game's own way (platform/desktop/x11_link.h).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/desktop/scaling.h"
#include "platform/desktop/text_screen.h"
#include "platform/desktop/x11_link.h"
#include "platform/machine.h"

namespace platform::desktop {

class Presenter {
 public:
  Presenter(const X11Link& x11, ScalingFilter filter, bool aspect);

  // The window presented into (null: none).
  void Attach(SDL_Window* window) { window_ = window; }
  // Lays the picture into the window's surface again (a new size, a new look).
  void UpdateLayout();
  // The whole window is drawn again at the next presentation (exposed, new size, new mode).
  void WindowExposed() { windowDirty_ = true; }
  bool Aspect() const { return aspect_; }
  void SetAspect(bool aspect);

  // Whether the window shows something other than the core's picture, palette, pointer or text.
  bool PictureChanged() const;
  void Present();

  // The driver's position (x 0..639) under a point of the window, in window coordinates; false
  // while no picture is laid out.
  bool DriverPointAt(int windowX, int windowY, int& x, int& y) const;
  // The window point that shows the driver's position; false while no picture is laid out.
  bool WindowPointOf(int x, int y, int& windowX, int& windowY) const;

 private:
  void PresentText(SDL_Surface* surface);
  // Converts the picture rectangle's pixels (and the pointer over them) and sends the window rows
  // that show them.
  void PresentPicture(SDL_Surface* surface, const FrameDamage& written, bool whole);
  // The rectangle to convert: what was written, the whole picture for new colours, and the
  // pointer's boxes where it moved or where the picture under it changed.
  FrameDamage DamageToShow(const SDL_PixelFormat* format, const FrameDamage& written, bool whole);
  // Scales the converted rectangle d into the surface's rows and sends them.
  void ScaleIntoSurface(SDL_Surface* surface, const FrameDamage& d, bool whole);
  // Sends the window the surface's rectangle (the whole surface when rect is null).
  void SendToWindow(SDL_Surface* surface, const SDL_Rect* rect);

  const X11Link& x11_;
  SDL_Window* window_ = nullptr;
  ScalingFilter filter_;
  bool aspect_;
  TextScreen text_;
  std::uint32_t shownText_ = ~0u;
  std::vector<std::uint32_t> textArgb_ = std::vector<std::uint32_t>(TextScreen::Width * TextScreen::Height);
  std::uint32_t shownDac_ = ~0u;              // display.DacVersion when the colours were last converted
  std::array<std::uint32_t, 256> colours_{};  // the palette in the window surface's format
  bool shownGraphics_ = false, shownPointer_ = false;
  int shownPointerX_ = -1, shownPointerY_ = -1;
  bool windowDirty_ = true;  // the whole window is drawn again (new size, exposed, new mode)
  PictureRect picture_;      // where the picture lies in the window surface
  int surfaceW_ = 0, surfaceH_ = 0;
  double pixelsPerPoint_ = 1;  // window surface pixels per window coordinate (high-density screens)
  // The picture as the window shows it, in the surface's format, with the pointer drawn in.
  std::array<std::uint32_t, VisibleBytes> converted_{};
  std::vector<std::uint32_t> band_;  // rows on their way to a surface of another format
};

}  // namespace platform::desktop
