// Mouse and keyboard input: every mouse-driver call goes through the one shared register block.
#include "services/input.h"

#include "services/command_keys.h"
#include "services/tick_timer.h"

namespace binora::services {

InputState input;

namespace {
// Loads AX (the other words stay as the previous call left them) and calls the driver.
void CallDriver(std::uint16_t function) {
  input.MouseRegisters.Ax = function;
  platform::MouseDriver(input.MouseRegisters);
}
}  // namespace

bool ResetMouse() {
  CallDriver(0);
  return input.MouseRegisters.Ax != 0;
}

void ShowPointer() { CallDriver(1); }
void HidePointer() { CallDriver(2); }

void PollMouse() {
  CallDriver(3);
  input.MouseX = static_cast<std::int16_t>(input.MouseRegisters.Cx >> 1);
  input.MouseY = static_cast<std::int16_t>(input.MouseRegisters.Dx);
}

void PollButtons() { CallDriver(3); }

void SetPointerPosition(std::uint16_t x, std::uint16_t y) {
  input.MouseRegisters.Cx = x;
  input.MouseRegisters.Dx = y;
  CallDriver(4);
}

void WaitButtonsUp() {
  for (;;) {
    input.MouseRegisters.Bx = 0;  // the left button's release count
    CallDriver(6);
    if (input.MouseRegisters.Ax == 0) break;
    platform::NoChangeUntilInput();
  }
}

void WaitClickOrKey() {
  for (;;) {
    PollButtons();
    if (input.MouseButtons() == 1 || input.MouseButtons() == 2 || KeyWaiting()) break;
    platform::NoChangeUntilInput();
  }
  WaitButtonsUp();
}

void WaitSecondsOrInput(int n) {
  // SubTicks runs on from wherever it is, so the first second may be cut short.
  tick.SecondsLeft = static_cast<std::int16_t>(n);
  for (;;) {
    PollButtons();
    if (KeyWaiting() || tick.SecondsLeft == 0 || input.MouseButtons() == 1) break;
    platform::NextChangeInTicks(TicksToNextSecond());
  }
  WaitButtonsUp();
  FlushKeyboard();
}

void FlushKeyboard() { platform::FlushKeyboard(); }
bool KeyWaiting() { return platform::KeyWaiting(); }
std::uint8_t ReadKeyChar() { return platform::ReadKey(); }
std::uint8_t ReadCommandKey() { return CommandKey(platform::ReadTypedKey()); }

void ReadKeyIfAny() {
  if (KeyWaiting()) input.LastKey = ReadCommandKey();
}

void WaitMs(std::uint16_t ms) { platform::WaitMs(ms); }

}  // namespace binora::services
