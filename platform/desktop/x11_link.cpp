// The window's X11 display connection and the picture's own way to the window.
#include "platform/desktop/x11_link.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::desktop {

void X11Link::Attach(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  display_ = wm.info.x11.display;
  fd_ = XConnectionNumber(display_);
  window_ = wm.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window_, &attributes) && attributes.visual) {
    depth_ = attributes.depth;
    redMask_ = attributes.visual->red_mask;
    greenMask_ = attributes.visual->green_mask;
    blueMask_ = attributes.visual->blue_mask;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
  }
}

void X11Link::Release() {
  if (gc_) XFreeGC(display_, gc_);
  gc_ = nullptr;
  display_ = nullptr;
  fd_ = -1;
}

bool X11Link::Queued() const { return XEventsQueued(display_, QueuedAlready) > 0; }

bool X11Link::Put(SDL_Surface* surface, const SDL_Rect& r) const {
  const SDL_PixelFormat* format = surface->format;
  if (!gc_ || format->BytesPerPixel != 4 || format->Rmask != redMask_ || format->Gmask != greenMask_ ||
      format->Bmask != blueMask_)
    return false;
  XImage image{};
  image.width = surface->w;
  image.height = surface->h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(surface->pixels);
  image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = depth_;
  image.bytes_per_line = surface->pitch;
  image.bits_per_pixel = 32;
  image.red_mask = redMask_;
  image.green_mask = greenMask_;
  image.blue_mask = blueMask_;
  if (!XInitImage(&image)) return false;
  XPutImage(display_, window_, gc_, &image, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h));
  XFlush(display_);
  return true;
}

}  // namespace platform::desktop
