// The desktop program's command line: what `binora` is asked to do.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/command_line.h"
#include "platform/desktop/scaling.h"
#include "platform/language.h"

namespace platform::desktop {

// How the desktop is to show the game. An unset choice keeps the desktop's own (its remembered
// setting, or its default).
struct DesktopOptions {
  std::optional<bool> Fullscreen;       // --fullscreen, or --window
  std::optional<int> Scale;             // --scale N: the window N times the picture's size
  std::optional<bool> Aspect;           // --aspect, --no-aspect: the 4:3 correction
  std::optional<ScalingFilter> Filter;  // --filter sharp|nearest
  bool PauseWhenAway = true;            // --no-pause-when-away turns it off
  std::string RecordFile;               // --record FILE: the game played, as a replay script
  std::optional<Language> Spoken;       // --language en|el
};

// The largest --scale: the window is then 3200 x 2400.
inline constexpr int MaxScale = 10;

// Reads `binora`'s arguments (argv[0] is the program's name and is not read). No arguments at
// all give the default options.
std::variant<DesktopOptions, CommandLineExit> ParseDesktopCommandLine(int argc, const char* const* argv);

}  // namespace platform::desktop
