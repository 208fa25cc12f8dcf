// Event translation: the window's SDL events into the player's input, which goes to one sink (the
// machine, or a recorder in front of it), and into the desktop's own keys and the window's state,
// which the game never sees. A press not yet read holds back the events behind it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "platform/desktop/gamepad.h"
#include "platform/input_feed.h"

namespace platform::desktop {

class EventTranslator final : private Gamepads::Sink {
 public:
  // What the events ask of the desktop.
  class Host {
   public:
    // The machine's clock, for how long a press holds the events behind it.
    virtual std::uint64_t NowNs() = 0;
    // Whether the player is away: the machine stands still and the player's input goes nowhere.
    virtual bool Away() = 0;
    // The window's own events: its size, its exposure, the player leaving or coming back.
    virtual void WindowEvent(const SDL_WindowEvent& e) = 0;
    // The driver's position under a point of the window; false while there is no picture.
    virtual bool DriverPointAt(int windowX, int windowY, int& x, int& y) = 0;
    // The desktop's keys, with Alt: the full screen (Enter), the 4:3 look (A); and the screenshot
    // (PrintScreen, Alt+S).
    virtual void ToggleFullScreen() = 0;
    virtual void ToggleAspect() = 0;
    virtual void Screenshot() = 0;

   protected:
    ~Host() = default;
  };

  EventTranslator(Host& host, InputSink& sink) : host_(host), sink_(&sink) {}

  // Where the player's input goes from now on.
  void SendTo(InputSink& sink) { sink_ = &sink; }
  void Handle(const SDL_Event& e);
  // A press not yet read by the driver (or, recording, not yet given to the game) holds back the
  // events after it (its release above all), so that even the shortest click is seen by a loop
  // that polls for the button down; for kMaxPressHoldNs at most.
  bool Holding(std::uint64_t nowNs, bool pressComing) const;
  // How many events were handled, for the pacing of idle polls.
  std::uint32_t Handled() const { return handled_; }
  Gamepads& Pads() { return gamepads_; }

  // The longest a press waits for a poll to see it before the events behind it go on regardless
  // (a closed window among them).
  static constexpr std::uint64_t kMaxPressHoldNs = 400'000'000;

 private:
  void MouseButton(const SDL_MouseButtonEvent& e);
  void KeyDown(const SDL_KeyboardEvent& e);
  void TextTyped(const SDL_TextInputEvent& e);
  void MoveTo(int windowX, int windowY);
  void Press(std::uint16_t button);
  // A gamepad's input, as the mouse's and the keyboard's.
  void GamepadPointerBy(int dx, int dy) override;
  void GamepadButton(std::uint16_t button, bool down) override;
  void GamepadKeys(std::string_view characters) override { sink_->Keys(characters, 0); }

  Host& host_;
  InputSink* sink_;
  std::uint32_t handled_ = 0;
  bool dropText_ = false;  // the text of a key that was a platform key (with Alt)
  // The key whose text comes next: its place travels with what it typed.
  SDL_Scancode textKey_ = SDL_SCANCODE_UNKNOWN;
  std::uint64_t pressedAtNs_ = 0;
  Gamepads gamepads_{static_cast<Gamepads::Sink&>(*this)};
};

}  // namespace platform::desktop
