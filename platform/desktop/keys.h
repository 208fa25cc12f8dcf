// Desktop keys as the game reads them: code page 737 characters, or 0 and a keyboard scan code.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace platform::desktop {

// The characters a key press puts into the type-ahead buffer when the key gives no text of its
// own (Esc, Enter, arrows, function keys, Ctrl with a letter); "" when it gives text or nothing.
std::string KeyDownCharacters(SDL_Keycode key, Uint16 mods);
// The characters of a text-input event (UTF-8) in code page 737; characters it lacks are dropped,
// and so are control characters.
std::string TextCharacters(std::string_view utf8);
// The place that goes with the characters a key typed (see platform::TypedKey): the letter of a
// letter key ('a' for SDL_SCANCODE_A) when it typed one ASCII sign that is not a letter, such as
// the ';' of q's place on the Greek layout; 0 for anything else.
std::uint8_t KeyPlace(std::string_view characters, SDL_Scancode scancode);

}  // namespace platform::desktop
