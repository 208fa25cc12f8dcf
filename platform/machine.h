// The machine core under every backend: the display (frame buffer, mode, DAC palette), the text
// screen's lines, the type-ahead buffer, the mouse (platform/mouse_driver.h), the tick source,
// and a pending break. The game reaches it through platform/platform.h; a backend feeds events
// into it with the functions below and shows what it holds.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/screen_size.h"
#include "platform/ticks.h"
#include "platform/vga_palette.h"

namespace platform {

struct DisplayState {
  const std::uint8_t* FrameBuffer = nullptr;  // the game's ScreenBufferBytes, set at start-up
  bool Graphics = false;                      // the 320 x 200 picture, else the text screen
  DacPalette Dac = DefaultVgaPalette();       // six bits a component
  std::uint32_t DacVersion = 0;               // counts every change of Dac

  void Reset() { *this = DisplayState{}; }
};
extern DisplayState display;

// The text screen: the last TextRows console lines, each cut at TextColumns.
struct ConsoleState {
  std::vector<std::string> Lines;
  std::uint32_t Version = 0;  // counts every change

  void Clear();
  void AddLine(std::string_view text);
  void Reset() { *this = ConsoleState{}; }
};
extern ConsoleState console;

// The type-ahead buffer: code page 737 characters, a key without one as 0 and its scan code.
struct KeyBuffer {
  std::deque<std::uint8_t> Bytes;

  void Reset() { Bytes.clear(); }
};
extern KeyBuffer keyBuffer;

struct TickSource {
  void (*Handler)() = nullptr;  // null while stopped
  TickSchedule Schedule;

  void Reset() { *this = TickSource{}; }
};
extern TickSource tickSource;

// Brings every part of the machine to how a freshly installed backend finds it; the game's
// interrupt handlers stay.
void ResetMachine();

// --- Events from the backend ---------------------------------------------------------------------

// Characters typed, into the type-ahead buffer in order.
void KeyPressed(std::string_view bytes);
// The pointer moved to (x, y) in driver units; clamped to the screen.
void PointerMoved(int x, int y);
// A button went down or up (ButtonLeft, ButtonRight, ButtonMiddle); the left button's release is
// counted at the pointer's position, once for each press.
void ButtonDown(std::uint16_t button);
void ButtonUp(std::uint16_t button);
// The window was closed: the game's close handler ends the process.
[[noreturn]] void WindowClosed();
// A break (Ctrl-C, Ctrl-Break) was asked for. Safe from a signal handler or another thread; the
// game's break handler runs at the next input call.
void BreakRequested();
// Runs the break handler now when a break is pending (the core does so at every input call).
void HonourBreak();

// --- Ticks, for a backend that times them on its own clock ---------------------------------------

// When the next tick falls due on the backend's clock (NeverNs while the source is stopped).
std::uint64_t NextTickDueNs();
// Delivers that tick now: a backend with an exact virtual clock steps through them one by one.
void DeliverNextTick();
// "It is now nowNs": delivers every tick due by then, in order (a stall loses all but one, see
// TickSchedule); returns how many.
std::uint64_t DeliverTicksDue(std::uint64_t nowNs);

// Runs the game's shut-down steps (if set) and returns: the replay's time limit.
void RunShutDown();

}  // namespace platform
