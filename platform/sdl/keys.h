// Desktop keys as the game reads them: code page 737 characters, or 0 and a keyboard scan code.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace platform::desktop {

// The characters a key press puts into the type-ahead buffer when the key gives no text of its
// own (Esc, Enter, arrows, function keys, Ctrl with a letter); "" when it gives text or nothing.
std::string KeyDownCharacters(SDL_Keycode key, Uint16 mods);
// The characters of a text-input event (UTF-8) in code page 737; characters it lacks are dropped.
std::string TextCharacters(std::string_view utf8);

}  // namespace platform::desktop
