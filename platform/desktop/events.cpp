// The window's events into the player's input, the desktop's own keys and the window's state.
#include "platform/desktop/events.h"

#include <algorithm>
#include <string>

#include "platform/desktop/keys.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace platform::desktop {

bool EventTranslator::Holding(std::uint64_t nowNs, bool pressComing) const {
  return (mouseDriver.PressUnread || pressComing) && nowNs < pressedAtNs_ + kMaxPressHoldNs;
}

void EventTranslator::Handle(const SDL_Event& e) {
  ++handled_;
  // A controller plugged in or pulled out is taken up or let go, away or not.
  if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
    gamepads_.Handle(e);
    return;
  }
  // Nothing the player does while away reaches the game, not even the keys that stand for the
  // window (Alt+Enter): the machine stands still.
  if (e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT && host_.Away()) return;
  if (gamepads_.Handle(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      sink_->Close();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) sink_->Close();
      host_.WindowEvent(e.window);
      break;
    case SDL_MOUSEMOTION:
      MoveTo(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MouseButton(e.button);
      break;
    case SDL_KEYDOWN:
      KeyDown(e.key);
      break;
    case SDL_TEXTINPUT:
      TextTyped(e.text);
      break;
    default:
      break;
  }
}

void EventTranslator::MouseButton(const SDL_MouseButtonEvent& e) {
  const std::uint16_t bit = e.button == SDL_BUTTON_LEFT     ? ButtonLeft
                            : e.button == SDL_BUTTON_RIGHT  ? ButtonRight
                            : e.button == SDL_BUTTON_MIDDLE ? ButtonMiddle
                                                            : 0;
  MoveTo(e.x, e.y);
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    Press(bit);
  } else {
    sink_->Release(bit);
  }
}

void EventTranslator::KeyDown(const SDL_KeyboardEvent& e) {
  const SDL_Keycode key = e.keysym.sym;
  const Uint16 mods = e.keysym.mod;
  if (key == SDLK_PRINTSCREEN) {
    // A platform key with or without modifiers; the game never sees it.
    if (!e.repeat) host_.Screenshot();
    return;
  }
  dropText_ = (mods & KMOD_ALT) != 0;
  textKey_ = e.keysym.scancode;
  if (mods & KMOD_ALT) {
    // Platform keys; nothing typed with Alt reaches the game.
    if (e.repeat) return;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
      host_.ToggleFullScreen();
    } else if (key == SDLK_a) {
      host_.ToggleAspect();
    } else if (key == SDLK_s || e.keysym.scancode == SDL_SCANCODE_S) {
      // The second screenshot key, for the desktops that keep PrintScreen for their own tool;
      // the S key's place, whatever the layout types there.
      host_.Screenshot();
    }
    return;
  }
  if ((mods & KMOD_CTRL) && (key == SDLK_PAUSE || key == SDLK_SCROLLLOCK || key == SDLK_CANCEL)) {
    sink_->Break();  // Ctrl-Break
    return;
  }
  sink_->Keys(KeyDownCharacters(key, mods), 0);
}

void EventTranslator::TextTyped(const SDL_TextInputEvent& e) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  const std::string typed = TextCharacters(e.text);
  sink_->Keys(typed, KeyPlace(typed, textKey_));
  textKey_ = SDL_SCANCODE_UNKNOWN;
}

void EventTranslator::MoveTo(int windowX, int windowY) {
  int x = 0, y = 0;
  if (host_.DriverPointAt(windowX, windowY, x, y)) sink_->PointerTo(x, y);
}

void EventTranslator::Press(std::uint16_t button) {
  sink_->Press(button);
  pressedAtNs_ = host_.NowNs();
}

void EventTranslator::GamepadPointerBy(int dx, int dy) {
  const int x = std::clamp(mouseDriver.X / 2 + dx, 0, ScreenWidth - 1);
  const int y = std::clamp(mouseDriver.Y + dy, 0, ScreenHeight - 1);
  sink_->PointerTo(2 * x, y);
}

void EventTranslator::GamepadButton(std::uint16_t button, bool down) {
  if (down) {
    Press(button);
  } else {
    sink_->Release(button);
  }
}

}  // namespace platform::desktop
