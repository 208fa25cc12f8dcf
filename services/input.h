// Mouse and keyboard input: the shared input state, the mouse-driver calls and the waits.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace binora::services {

struct InputState {
  // Every mouse-driver call passes through this one block; MouseButtons is its BX word.
  platform::MouseRegisters MouseRegisters;
  std::int16_t MouseX = 0;   // 0..319, CX div 2 of the last PollMouse
  std::int16_t MouseY = 0;   // 0..199
  std::uint8_t LastKey = 0;  // the last key read as a command (ReadCommandKey); a space: none pending

  std::uint16_t MouseButtons() const { return MouseRegisters.Bx; }
  void Reset() { *this = InputState{}; }
};
extern InputState input;

constexpr std::uint8_t KeySpace = 32;
constexpr std::uint8_t KeyEsc = 27;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyBackspace = 8;

// Mouse-driver function 0; true when a driver is present. Leaves the pointer hidden.
bool ResetMouse();
void ShowPointer();  // function 1
void HidePointer();  // function 2
// Function 3, then MouseX = CX div 2, MouseY = DX.
void PollMouse();
// Function 3 without touching MouseX and MouseY (the register block still changes).
void PollButtons();
// Function 4 with CX = x and DX = y, in driver units.
void SetPointerPosition(std::uint16_t x, std::uint16_t y);
// Function 6 until no button is down; BX then holds the left-button release count.
void WaitButtonsUp();
// Until the left alone or the right alone is down, or a key waits; then WaitButtonsUp.
// The key is not read.
void WaitClickOrKey();
// Up to about n seconds for a key or a left click, then WaitButtonsUp and FlushKeyboard.
void WaitSecondsOrInput(int n);
void FlushKeyboard();
bool KeyWaiting();
std::uint8_t ReadKeyChar();
// Waits for a key and returns its command (services/command_keys.h): what LastKey holds.
std::uint8_t ReadCommandKey();
// If a key waits, LastKey = ReadCommandKey; otherwise LastKey is unchanged.
void ReadKeyIfAny();
// A plain delay; input is not looked at.
void WaitMs(std::uint16_t ms);

}  // namespace binora::services
