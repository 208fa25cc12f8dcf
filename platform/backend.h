// The interface a backend implements under the machine core (platform/machine.h). A backend is a
// thin adapter: it feeds the host's events into the core (keys, pointer, buttons, a closed
// window, a break), delivers the ticks from its clock, and shows the core's frame, palette, text
// screen and pointer. Everything the game sees of the machine is kept in the core, so that every
// backend behaves alike.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"

namespace platform {

// What the game is doing when the backend gets its turn (test backends script by it).
enum class InputCall {
  MouseRead,     // mouse driver function 3: the buttons and the position
  ReleaseQuery,  // function 6 for the left button
  MouseCall,     // any other function of the driver
  KeyTest,       // KeyWaiting
};
enum class KeyCall { Read, Flush };

class Backend {
 public:
  virtual ~Backend() = default;

  // --- Time -------------------------------------------------------------------------------------

  // The backend's clock in nanoseconds from any fixed moment; it never goes back. The tick
  // source is timed on it.
  virtual std::uint64_t NowNs() = 0;
  // Hundredths of a second since midnight, local time.
  virtual std::uint32_t TimeOfDayHundredths() = 0;
  // A plain delay: the ticks that fall due meanwhile are delivered, input is not looked at.
  virtual void Delay(std::uint16_t ms) = 0;
  // A wait on another program: real time passes. A backend on the host's clock just delays.
  virtual void WaitForOtherProgram(std::uint16_t ms) { Delay(ms); }
  // The tick source has started (tickSource holds its handler and schedule) or is about to
  // stop. A backend that delivers ticks from its own polls and waits needs neither; one that
  // delivers them from a thread starts it here, and has stopped it when TicksStopping returns.
  virtual void TicksStarted() {}
  virtual void TicksStopping() {}

  // --- The game's input calls -------------------------------------------------------------------

  // At the start of every mouse-driver call and key test: the backend looks at its events, moves
  // its clock on and delivers the ticks that fell due.
  virtual void Poll(InputCall /*call*/) {}
  // Before a key is read or the type-ahead buffer emptied: input already given to the backend
  // goes into the core first.
  virtual void TakeInput(KeyCall /*call*/) {}
  // A key is read and none is buffered: returns once something may have changed (an event, a
  // tick, some time). Called again as long as no key came.
  virtual void WaitForInput() = 0;

  // The game began or ended reading typed text (textInput.Active says which): a backend with an
  // on-screen keyboard shows or hides it.
  virtual void TextInputChanged() {}

  // --- Mouse ------------------------------------------------------------------------------------

  // The driver is reset: whether a mouse can be used at all. When it can, the core puts the
  // pointer in the centre and forgets the releases counted.
  virtual bool ResetMouse() { return true; }
  // Function 4 moved the pointer: mouseDriver holds where.
  virtual void PointerWarped() {}

  // --- Output -----------------------------------------------------------------------------------

  // The display switched between graphics and the text screen (display.Graphics says which).
  virtual void DisplayModeChanged() {}
  // Told of every palette write with the values as the game gave them (the core keeps their low
  // six bits); for test backends that watch the palette.
  virtual void DacEntryWritten(std::uint8_t /*index*/, std::uint8_t /*r*/, std::uint8_t /*g*/,
                               std::uint8_t /*b*/) {}
  // Where console lines go besides the text screen: standard output and standard error.
  virtual void ConsoleLine(std::string_view text);
  virtual void ErrorLine(std::string_view text);

  // Called by ExitProcess just before the process ends, with how it ends; the default does nothing.
  virtual void Shutdown(const ProcessExit& /*exit*/) {}
};

}  // namespace platform
