// What a backend has shown of the machine's picture, so that it converts and sends only what
// changed: the frame's rectangle the game wrote (TakeFrame), the palette it converted the colours
// with, and where it drew the pointer over the picture.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

class ShownPicture {
 public:
  // What the next presentation draws again.
  struct Update {
    FrameDamage Area;                // the rectangle to convert again from display.Shown; empty: none
    bool NewPalette = false;         // the palette changed: the backend works out its colours again first
    bool Pointer = false;            // the pointer is drawn over the picture, its tip at (PointerX, PointerY)
    int PointerX = 0, PointerY = 0;  // screen pixels
  };

  // Whether a presentation now would show something else in graphics mode: the game wrote to the
  // picture or the palette, or the pointer appeared, went or moved.
  bool Changed() const;
  // Takes the frame (TakeFrame) and says what to draw again: what the game wrote; everything when
  // the palette changed or when whole (the backend's picture is gone: a new window, the text screen
  // in between); and the pointer's box where it was and where it is now when it appeared, went or
  // moved, or where it is when the picture under it was written.
  Update Take(bool whole);

 private:
  std::uint32_t dacVersion_ = ~0u;  // display.DacVersion when the colours were last worked out
  bool pointer_ = false;
  int pointerX_ = -1, pointerY_ = -1;
};

}  // namespace platform
