// The desktop's message box for failures a player without a terminal would not see.
#include "platform/sdl/message_box.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdint>

#include "platform/cp737.h"

namespace platform::desktop {

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool ErrorsReachATerminal() { return isatty(STDERR_FILENO) == 1; }

std::string MessageBoxText(const std::vector<std::string>& cp737Lines) {
  std::string text;
  for (std::size_t i = 0; i < cp737Lines.size(); ++i) {
    if (i > 0) text += '\n';
    for (char c : cp737Lines[i]) AppendUtf8(text, cp737::ToUnicode(std::uint8_t(c)));
  }
  return text;
}

bool ShowErrorBox(const std::string& utf8Text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Binora 2", utf8Text.c_str(), nullptr) == 0;
}

}  // namespace platform::desktop
