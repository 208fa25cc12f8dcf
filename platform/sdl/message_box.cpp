// The desktop's message box for failures a player without a terminal would not see.
#include "platform/sdl/message_box.h"

#include <SDL.h>
#include <unistd.h>

#include "platform/cp737.h"

namespace platform::desktop {

bool ErrorsReachATerminal() { return isatty(STDERR_FILENO) == 1; }

std::string MessageBoxText(const std::vector<std::string>& cp737Lines) {
  std::string text;
  for (std::size_t i = 0; i < cp737Lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += cp737::ToUtf8(cp737Lines[i]);
  }
  return text;
}

bool ShowErrorBox(const std::string& utf8Text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Binora 2", utf8Text.c_str(), nullptr) == 0;
}

}  // namespace platform::desktop
