// Desktop keys as the game reads them: code page 737 characters, or 0 and a keyboard scan code.
#include "platform/desktop/keys.h"

#include "platform/cp737.h"
#include "platform/machine.h"

namespace platform::desktop {

std::string KeyDownCharacters(SDL_Keycode key, Uint16 mods) {
  auto extended = [](int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; };
  switch (key) {
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "\r";
    case SDLK_BACKSPACE:
      return "\b";
    case SDLK_TAB:
      return "\t";
    case SDLK_UP:
      return extended(72);
    case SDLK_DOWN:
      return extended(80);
    case SDLK_LEFT:
      return extended(75);
    case SDLK_RIGHT:
      return extended(77);
    case SDLK_HOME:
      return extended(71);
    case SDLK_END:
      return extended(79);
    case SDLK_PAGEUP:
      return extended(73);
    case SDLK_PAGEDOWN:
      return extended(81);
    case SDLK_INSERT:
      return extended(82);
    case SDLK_DELETE:
      return extended(83);
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return extended(59 + int(key - SDLK_F1));
  // Ctrl with a letter gives no text event; the game reads it as the control code 1..26.
  if ((mods & KMOD_CTRL) && !(mods & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z)
    return std::string(1, static_cast<char>(key - SDLK_a + 1));
  return "";
}

std::string TextCharacters(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    int b = cp737::FromUnicode(cp737::NextCodePoint(utf8, i));
    if (b >= 32 && b != 127) out.push_back(static_cast<char>(b));
  }
  return out;
}

std::uint8_t KeyPlace(std::string_view characters, SDL_Scancode scancode) {
  const bool letterKey = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
  return SignPlace(characters, letterKey ? static_cast<std::uint8_t>('a' + (scancode - SDL_SCANCODE_A)) : 0);
}

}  // namespace platform::desktop
