// Gamepads on the desktop, through SDL's game controller API: the left stick and the d-pad move the
// pointer (faster the longer they are held, in whole screen pixels), A is the left button, B the
// right one (the pause), Start types p and Back types Esc. Controllers plugged in or pulled out
// while the game runs are taken up and let go.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string_view>

#include "platform/pointer_glide.h"

namespace platform::desktop {

class Gamepads {
 public:
  // Where the gamepads' input goes.
  class Sink {
   public:
    virtual void GamepadPointerBy(int dx, int dy) = 0;
    virtual void GamepadButton(std::uint16_t button, bool down) = 0;  // the mouse driver's bit
    virtual void GamepadKeys(std::string_view characters) = 0;

   protected:
    ~Sink() = default;
  };

  explicit Gamepads(Sink& sink) : sink_(sink) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // A controller's event: taken up, let go, a button. False for every other event.
  bool Handle(const SDL_Event& e);
  // The pointer's move for the time since the last step, by the sticks and d-pads held now.
  void Step(std::uint64_t nowNs);
  // Some controller is taken up: its events must be looked for, as they wake no display.
  bool Any() const { return !open_.empty(); }
  // Lets every controller go (before SDL itself goes).
  void LetGoAll();

 private:
  Sink& sink_;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
  PointerGlide glide_;
  std::uint64_t lastStepNs_ = 0;
  bool stepped_ = false;
};

}  // namespace platform::desktop
