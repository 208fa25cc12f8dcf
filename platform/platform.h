// The platform services the game is built on: display, palette, mouse driver, keyboard,
// 100 Hz tick source, delays, time of day, random numbers, console and process exit.
// The game reaches the machine only through these functions. They work on the machine core
// (platform/machine.h), which one backend (desktop, replay, ...) connects to the host.
// No library type appears here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// --- Display ---------------------------------------------------------------------------------

// The 320 x 200 frame buffer the backend presents in graphics mode: a 65,536-byte block of
// palette indices whose first 64,000 bytes are visible. The game owns it; set once at start-up.
void AttachFrameBuffer(const std::uint8_t* frameBuffer);

// Tells the machine which part of the frame buffer the game has just written: bytes offset ..
// offset + count - 1, or the rectangle of columns x0..x1 and rows y0..y1 (clipped to the screen).
// The backends show only what was reported, so every write of the frame buffer reports itself.
void FrameWritten(std::size_t offset, std::size_t count);
void FrameAreaWritten(int x0, int y0, int x1, int y1);

// Switches to the 320 x 200 x 256 graphics mode. The caller clears the frame buffer; the palette
// goes back to the adapter's default one, in which colour 0 is black.
void SetGraphicsMode();

// Switches to the empty 80 x 25 text screen.
void SetTextMode();

// One palette (DAC) entry; only the low six bits of each component count.
void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// --- Console ---------------------------------------------------------------------------------

// Clears the text screen (the terminal itself is never cleared).
void ClearConsole();
// Prints one line of ASCII text on standard output (and on the text screen).
void ConsoleLine(std::string_view text);
// Prints one line on standard error.
void ErrorLine(std::string_view text);

// --- Mouse driver ----------------------------------------------------------------------------

// The register block through which every mouse-driver call passes its inputs and results.
struct MouseRegisters {
  std::uint16_t Ax = 0, Bx = 0, Cx = 0, Dx = 0;
};

// One call of the mouse driver; AX chooses the function, positions are in driver units (0..639
// across, two for every pixel, and 0..199 down):
//   0  reset: AX = 0xFFFF and BX = 2 (buttons) when there is a mouse, else AX = 0; the pointer
//      goes to the centre, hidden, and no release is counted;
//   1  show the pointer (undoes one hide; a show while shown does nothing);
//   2  hide the pointer (hides count up: each needs a show);
//   3  read: BX = buttons held (bit 0 left, 1 right, 2 middle), CX = x, DX = y;
//   4  move the pointer to CX, DX (clamped to the screen);
//   6  with BX = 0: left releases since the last such call: AX = buttons held, BX = their count,
//      CX, DX = where the last release the driver reported happened.
// Each function writes back only the words it returns; others, and other functions, change
// nothing.
void MouseDriver(MouseRegisters& regs);

// --- Keyboard --------------------------------------------------------------------------------

// True when a key character can be read without waiting.
bool KeyWaiting();
// Waits for and returns the next key character (code page 737; keys without a character give
// 0 and then their scan code).
std::uint8_t ReadKey();
// Empties the type-ahead buffer.
void FlushKeyboard();

// A key character with its place: when a key in a Latin letter's place on the keyboard types a sign
// that on a Latin layout is another key's (the Greek layout types ';' in q's place), Place is that
// letter, 'a'..'z'; for every other character it is 0. The character alone does not tell the q
// place's ';' from the ';' key.
struct TypedKey {
  std::uint8_t Character = 0;
  std::uint8_t Place = 0;
};
// ReadKey, with the character's place.
TypedKey ReadTypedKey();

// The game reads typed text (a name) from BeginTextInput to EndTextInput: a backend whose keyboard
// appears only when asked for (a phone's, a handheld PC's on-screen one) shows it meanwhile. Keys
// come into the type-ahead buffer as always; these only say when text is wanted.
void BeginTextInput();
void EndTextInput();

// --- Time ------------------------------------------------------------------------------------

// A plain delay; the ticks go on meanwhile, input is not looked at.
void WaitMs(std::uint16_t ms);
// A wait on another program (another game holding the high scores' lock): real time passes on
// every backend, the replay's too, whose clock moves on with it, so that its time limit still
// ends the wait. Otherwise a plain delay.
void WaitForOtherProgram(std::uint16_t ms);

// Starts the periodic source: handler is called 1193181 / 11931 times a second (about 100.007 Hz)
// until StopTicks, never early and without drift (platform/ticks.h). The backend may call it
// from a thread of its own.
void StartTicks(void (*handler)());
// Stops the periodic source; when it returns, the handler is no longer running or called.
void StopTicks();

// A loop that waits for input tells the machine when what it reads can next change: not before
// `ticks` more ticks have come (0 or 1: the next tick), unless input comes first. The backend may
// then sleep until that tick or the first input instead of waking at every tick; the ticks it sleeps
// through are all delivered, in order, when it wakes, and the tick named before any after it. It
// holds until that tick or the next input: the loop says it again at each pass.
void NextChangeInTicks(std::uint32_t ticks);
// The same for a loop that reads nothing the ticks change: the backend may sleep until input.
void NoChangeUntilInput();

// Hundredths of a second since midnight, local time.
std::uint32_t TimeOfDayHundredths();

// --- Random numbers ----------------------------------------------------------------------------

// Re-seeds the program's one pseudo-random generator from the time of day.
void Randomize();
// A uniformly distributed integer 0 <= v < n (0 when n is 0).
std::uint16_t Random(std::uint16_t n);
// Sets the generator's state directly (tests).
void SeedRandom(std::uint32_t seed);

// --- Process ---------------------------------------------------------------------------------

// What the program does when the window is closed, a break (Ctrl-C, Ctrl-Break) is requested, or
// the replay's time limit is reached. They run from inside the input and wait functions, on the
// main thread. OnClose and OnBreak end the process themselves (their console
// lines and exit codes are the game's); ShutDown runs the game's common shut-down steps and
// returns, after which the backend ends the process its own way (the replay's time limit).
// Until set, a close exits with 0 and a break with 255.
struct InterruptHandlers {
  void (*OnClose)() = nullptr;
  void (*OnBreak)() = nullptr;
  void (*ShutDown)() = nullptr;
};
void SetInterruptHandlers(InterruptHandlers handlers);

// Why the process ends, for a backend that shows the way out to a player who has no terminal:
// a failure's lines are worth a message box, a finished game's last lines stay up a moment, and
// an end the player asked for (a closed window, a break) comes at once.
enum class ExitReason {
  Finished,     // the game's own ends: Esc in the menu, the exit confirmed
  Failed,       // a missing or damaged data file, no mouse, no memory
  Interrupted,  // the window closed, a break
};

// Flushes the console, releases the backend and ends the process with the exit code.
[[noreturn]] void ExitProcess(int code, ExitReason reason);
// Ends the process at once with the exit code, before the game has started anything that a
// shut-down would undo (memory short while a program starts): nothing is flushed or released.
[[noreturn]] void ExitAtOnce(int code);

// --- Backends --------------------------------------------------------------------------------

class Backend;
// Installs the backend every function above goes to; the previous one is released, and the
// machine is reset (ResetMachine).
void InstallBackend(std::unique_ptr<Backend> backend);
Backend* CurrentBackend();

}  // namespace platform
