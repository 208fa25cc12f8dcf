// Gamepads on the desktop, through SDL's game controller API: the left stick and the d-pad move the
// pointer (faster the longer they are held, in whole screen pixels), A is the left button, B the
// right one (the pause), Start types p and Back types Esc. Controllers plugged in or pulled out
// while the game runs are taken up and let go.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string_view>

namespace platform::desktop {

// The pointer's way under a stick held for a while: whole pixels, the fractions kept for the next
// step. Plain arithmetic.
class PointerGlide {
 public:
  // Stick deflection below this (of 32767) counts as the stick at rest.
  static constexpr int DeadZone = 8000;
  // Pixels a second at full deflection, at first and after AccelerationNs held.
  static constexpr double StartSpeed = 60, TopSpeed = 300;
  static constexpr std::uint64_t AccelerationNs = 1'000'000'000;

  // The move for dtNs with the stick at (x, y), each -32768..32767 (the d-pad held is full
  // deflection); held time starts again when the stick comes back to rest.
  void Step(std::uint64_t dtNs, int x, int y, int& dx, int& dy);

 private:
  std::uint64_t heldNs_ = 0;
  double restX_ = 0, restY_ = 0;
};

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
