// The desktop backend: the game in an SDL window, with the host's mouse, keyboard and clock.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/command_line.h"

namespace platform::desktop {

// Opens the window at once. When the display or its input cannot be opened, the backend still
// runs the program up to its no-mouse way out: the driver finds no mouse, and the reason is
// printed on standard error after the program's own last line. The window starts as the options
// ask: full screen or not, its scale and the 4:3 aspect; the other options are kept for later.
std::unique_ptr<Backend> MakeSdlBackend(const DesktopOptions& options = {});

// The language of this game: the command line's, else the settings file's, else Greek.
Language ChosenLanguage(const DesktopOptions& options);

}  // namespace platform::desktop
