// Gamepads: controllers taken up as they come, their buttons and the pointer's glide.
#include "platform/desktop/gamepad.h"

#include <algorithm>

#include "platform/mouse_driver.h"

namespace platform::desktop {

Gamepads::~Gamepads() { LetGoAll(); }

void Gamepads::LetGoAll() {
  for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  open_.clear();
}

bool Gamepads::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // e.cdevice.which is the device index here; the other events carry the instance id.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        open_.emplace(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), c);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          sink_.GamepadButton(ButtonLeft, down);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          sink_.GamepadButton(ButtonRight, down);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          if (down) sink_.GamepadKeys("p");
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          if (down) sink_.GamepadKeys("\x1b");
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      return true;  // read as it stands at each step
    default:
      return false;
  }
}

void Gamepads::Step(std::uint64_t nowNs) {
  const std::uint64_t dt = stepped_ ? nowNs - lastStepNs_ : 0;
  lastStepNs_ = nowNs;
  stepped_ = true;
  // The strongest deflection of any controller, the d-pad as the stick pushed all the way.
  int x = 0, y = 0;
  auto stronger = [](int a, int b) { return std::abs(b) > std::abs(a) ? b : a; };
  for (auto& [id, c] : open_) {
    int cx = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    int cy = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) cx = -32767;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) cx = 32767;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) cy = -32767;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) cy = 32767;
    x = stronger(x, cx);
    y = stronger(y, cy);
  }
  int dx = 0, dy = 0;
  glide_.Step(dt, x, y, dx, dy);
  if (dx != 0 || dy != 0) sink_.GamepadPointerBy(dx, dy);
}

}  // namespace platform::desktop
