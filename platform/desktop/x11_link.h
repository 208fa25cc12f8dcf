// The window's X11 display connection, when SDL runs on X11: the descriptor the display wait
// sleeps on, and the picture's own way to the window. On X11 the picture is sent by the game
// itself: the pixels are copied into the request, so nothing waits for the display server to have
// read them (SDL's own update does, once a rectangle: a wake of its own for each mosaic card).
#pragma once

#include <SDL.h>

typedef struct _XDisplay Display;  // as Xlib declares it, without its macros here
typedef struct _XGC* GC;

namespace platform::desktop {

class X11Link {
 public:
  // Takes up the display connection of a window on X11; nothing on another display system.
  void Attach(SDL_Window* window);
  void Release();
  bool Attached() const { return display_ != nullptr; }
  // The connection's descriptor, readable when the display has something for Xlib.
  int Fd() const { return fd_; }
  // Xlib holds events it has read from the connection already.
  bool Queued() const;
  // Sends the surface's rectangle r to the window, when the surface has the window's own format;
  // false when it cannot (SDL sends it then).
  bool Put(SDL_Surface* surface, const SDL_Rect& r) const;

 private:
  Display* display_ = nullptr;
  int fd_ = -1;
  unsigned long window_ = 0;
  GC gc_ = nullptr;  // only while the window's visual is known
  int depth_ = 0;
  unsigned long redMask_ = 0, greenMask_ = 0, blueMask_ = 0;
};

}  // namespace platform::desktop
