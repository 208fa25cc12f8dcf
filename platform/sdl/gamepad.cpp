// Gamepads: controllers taken up as they come, their buttons and the pointer's glide.
#include "platform/sdl/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/mouse_driver.h"

namespace platform::desktop {

namespace {

// A stick's axis past the dead zone, as -1..1, scaled from the dead zone's edge.
double Deflection(int v) {
  const int magnitude = std::min(std::abs(v), 32767);
  if (magnitude < PointerGlide::DeadZone) return 0;
  const double d = double(magnitude - PointerGlide::DeadZone) / (32767 - PointerGlide::DeadZone);
  return v < 0 ? -d : d;
}

}  // namespace

void PointerGlide::Step(std::uint64_t dtNs, int x, int y, int& dx, int& dy) {
  const double fx = Deflection(x), fy = Deflection(y);
  dx = dy = 0;
  if (fx == 0 && fy == 0) {
    heldNs_ = 0;
    restX_ = restY_ = 0;
    return;
  }
  heldNs_ = std::min(heldNs_ + dtNs, AccelerationNs);
  const double speed = StartSpeed + (TopSpeed - StartSpeed) * double(heldNs_) / double(AccelerationNs);
  const double seconds = double(dtNs) / 1e9;
  restX_ += fx * speed * seconds;
  restY_ += fy * speed * seconds;
  dx = int(std::trunc(restX_));
  dy = int(std::trunc(restY_));
  restX_ -= dx;
  restY_ -= dy;
}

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
  // A step after a long gap (the game away, a stall) moves no further than a tenth of a second.
  glide_.Step(std::min<std::uint64_t>(dt, 100'000'000), x, y, dx, dy);
  if (dx != 0 || dy != 0) sink_.GamepadPointerBy(dx, dy);
}

}  // namespace platform::desktop
