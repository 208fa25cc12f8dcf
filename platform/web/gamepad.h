// Gamepads in the browser, read through the page's Gamepad API (its standard mapping) and turned
// into the mouse's and the keyboard's input as on the desktop: the left stick and the d-pad move
// the pointer (whole pixels, faster the longer they are held), A is the left button, B the right
// one, Start types p and Back types Esc. A pad that comes or goes between two readings is taken up
// or let go (its buttons held come up).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/pointer_glide.h"

namespace platform::web {

// The standard mapping's buttons the game uses.
enum PadButton : std::size_t {
  PadA = 0,
  PadB = 1,
  PadBack = 8,
  PadStart = 9,
  PadUp = 12,
  PadDown = 13,
  PadLeft = 14,
  PadRight = 15,
  PadButtons = 16
};

// One gamepad slot of navigator.getGamepads() as read at one moment.
struct PadReading {
  bool Connected = false;
  double StickX = 0, StickY = 0;  // the left stick, -1 (left, up) to 1
  std::array<bool, PadButtons> Pressed{};
};

class PadInput {
 public:
  // Where the gamepads' input goes.
  class Sink {
   public:
    virtual void PadPointerBy(int dx, int dy) = 0;
    virtual void PadButton(std::uint16_t button, bool down) = 0;  // the mouse driver's bit
    virtual void PadKeys(std::string_view characters) = 0;

   protected:
    ~Sink() = default;
  };

  // The pads as they stand at nowNs: the buttons that changed since the last reading, and the
  // pointer's move for the time since then.
  void Update(std::span<const PadReading> pads, std::uint64_t nowNs, Sink& sink);

 private:
  std::vector<std::array<bool, PadButtons>> held_;
  PointerGlide glide_;
  std::uint64_t lastNs_ = 0;
  bool updated_ = false;
};

}  // namespace platform::web
