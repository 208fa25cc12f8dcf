// The machine core under every backend: the display (frame buffer, mode, DAC palette), the text
// screen's lines, the type-ahead buffer, the mouse (platform/mouse_driver.h), the tick source,
// and a pending break. The game reaches it through platform/platform.h; a backend feeds events
// into it with the functions below and shows what it holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/platform.h"
#include "platform/screen_size.h"
#include "platform/ticks.h"
#include "platform/vga_palette.h"

namespace platform {

// The part of the visible picture written since a backend last took it: one rectangle around
// everything written (columns X0..X1, rows Y0..Y1, both included), empty when X1 < X0.
struct FrameDamage {
  int X0 = ScreenWidth, Y0 = ScreenHeight, X1 = -1, Y1 = -1;

  bool Empty() const { return X1 < X0; }
  void Add(int x0, int y0, int x1, int y1);
  void AddAll() { Add(0, 0, ScreenWidth - 1, ScreenHeight - 1); }
  // Bytes offset .. offset + count - 1 of the frame buffer (any that lie past the visible part
  // are not shown and not counted).
  void AddBytes(std::size_t offset, std::size_t count);
};

struct DisplayState {
  const std::uint8_t* FrameBuffer = nullptr;  // the game's ScreenBufferBytes, set at start-up
  bool Graphics = false;                      // the 320 x 200 picture, else the text screen
  DacPalette Dac = DefaultVgaPalette();       // six bits a component
  std::uint32_t DacVersion = 0;               // counts every change of Dac
  // What the game wrote since the last TakeFrame, and the picture as it was last taken: a
  // backend shows Shown, so a write the game did not report never reaches the screen (and the
  // replay's shots, taken from it too, would show that at once).
  FrameDamage Damage;
  std::array<std::uint8_t, VisibleBytes> Shown{};

  void Reset() { *this = DisplayState{}; }
};
extern DisplayState display;

// Brings Shown up to date with the frame buffer and returns the rectangle that changed (empty when
// nothing was written since the last call). The text screen and a missing frame buffer show as
// black.
FrameDamage TakeFrame();

// The text screen: the last TextRows console lines, each cut at TextColumns.
struct ConsoleState {
  std::vector<std::string> Lines;
  std::uint32_t Version = 0;  // counts every change

  void Clear();
  void AddLine(std::string_view text);
  void Reset() { *this = ConsoleState{}; }
};
extern ConsoleState console;

// The type-ahead buffer: code page 737 characters, a key without one as 0 and its scan code,
// each with its key place (see TypedKey), 0 for none.
struct KeyBuffer {
  std::deque<TypedKey> Keys;

  void Reset() { Keys.clear(); }
};
extern KeyBuffer keyBuffer;

// Whether the game reads typed text now (BeginTextInput .. EndTextInput).
struct TextInputState {
  bool Active = false;

  void Reset() { *this = TextInputState{}; }
};
extern TextInputState textInput;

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

// Characters typed, into the type-ahead buffer in order, each with the key place place (a letter
// 'a'..'z' or 0, see TypedKey).
void KeyPressed(std::string_view bytes, std::uint8_t place = 0);
// The key place that goes with what one key typed, from the Latin letter of the key's place on the
// keyboard ('a'..'z', 0 for a key that is no letter's): that letter when the key typed one ASCII sign
// that is not a letter (the Greek layout's ';' in q's place), else 0. A letter, Latin or Greek,
// tells its key by itself.
std::uint8_t SignPlace(std::string_view characters, std::uint8_t letter);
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

// --- The process's end ---------------------------------------------------------------------------

// How the process is ending: what ExitProcess hands the backend's Shutdown.
struct ProcessExit {
  ExitReason Reason = ExitReason::Finished;
  int Code = 0;
};

}  // namespace platform
