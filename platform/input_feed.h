// Input into the machine: the one sink a backend hands the player's input to (the machine itself,
// or a recorder in front of it), and a script line's input, for every backend that plays or
// records a script.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/script/script.h"

namespace platform {

// Where a backend's input goes.
class InputSink {
 public:
  // The pointer moved to (x, y), in driver units.
  virtual void PointerTo(int x, int y) = 0;
  // A button (ButtonLeft, ButtonRight, ButtonMiddle) went down or up.
  virtual void Press(std::uint16_t button) = 0;
  virtual void Release(std::uint16_t button) = 0;
  // Characters typed, with their key place (see TypedKey).
  virtual void Keys(std::string_view characters, std::uint8_t place) = 0;
  // A break (Ctrl-C, Ctrl-Break), and the window closed.
  virtual void Break() = 0;
  virtual void Close() = 0;

 protected:
  ~InputSink() = default;
};

// The machine itself: PointerMoved, ButtonDown, ButtonUp, KeyPressed, BreakRequested and
// WindowClosed of platform/machine.h.
InputSink& MachineInput();

// A move, a button, keys, a break or a closed window into the machine, as the line says (a shot
// is the backend's own business and does nothing here).
void FeedInput(const script::ScriptEvent& e);

}  // namespace platform
