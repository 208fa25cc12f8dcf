// The interface a backend implements: the raw machine below the platform functions.
// The mouse driver's register-block rules and pointer counter live above it (mouse_driver.cpp),
// so both backends behave exactly alike there.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace platform {

struct MouseSample {
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  std::uint16_t x = 0;        // driver units 0..639
  std::uint16_t y = 0;        // 0..199
};

struct LeftReleases {
  std::uint16_t count = 0;     // left-button releases since the previous TakeLeftReleases
  std::uint16_t x = 0, y = 0;  // where the last of them happened (driver units)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Display.
  virtual void AttachFrameBuffer(const std::uint8_t* frameBuffer) = 0;
  virtual void SetGraphicsMode() = 0;
  virtual void SetTextMode() = 0;
  virtual void SetDacEntry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) = 0;

  // Console. The defaults write to standard output and standard error.
  virtual void ClearConsole() {}
  virtual void ConsoleLine(std::string_view text);
  virtual void ErrorLine(std::string_view text);

  // Mouse hardware. ResetMouse answers whether a mouse can be used at all, and moves the
  // pointer to the centre of the screen with no releases counted.
  virtual bool ResetMouse() = 0;
  virtual MouseSample ReadMouse() = 0;
  virtual void WarpMouse(std::uint16_t x, std::uint16_t y) = 0;
  virtual LeftReleases TakeLeftReleases() = 0;
  // Whether the backend draws the pointer over the picture (never into the frame buffer).
  virtual void SetPointerVisible(bool visible) = 0;
  // Called at the start of every mouse-driver call, whatever the function: the replay's clock
  // moves on here and a pending break is honoured; the desktop looks at its events.
  virtual void BeforeMouseCall() {}

  // Keyboard.
  virtual bool KeyWaiting() = 0;
  virtual std::uint8_t ReadKey() = 0;
  virtual void FlushKeys() = 0;

  // Time.
  virtual void DelayMs(std::uint16_t ms) = 0;
  virtual void StartTicks(void (*handler)()) = 0;
  virtual void StopTicks() = 0;
  virtual std::uint32_t TimeOfDayHundredths() = 0;

  // Called by ExitProcess just before the process ends; the default does nothing.
  virtual void Shutdown() {}
};

namespace detail {
// Backends call these on the main thread when the window was closed or a break was requested.
[[noreturn]] void RaiseClose();
[[noreturn]] void RaiseBreak();
// Runs the game's shut-down steps (if set) and returns.
void RunShutDown();
}  // namespace detail

}  // namespace platform
