// The two programs' command lines: what `binora` and `binora-replay` are asked to do.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/exit_codes.h"
#include "platform/language.h"

namespace platform {

// How the desktop scales the 320 x 200 picture to its window.
enum class ScalingFilter {
  Sharp,    // the largest whole factor that fits, then smoothly down to the window's size
  Nearest,  // every window pixel takes the nearest picture pixel
};

// How the desktop is to show the game. An unset choice keeps the desktop's own (its remembered
// setting, or its default).
struct DesktopOptions {
  std::optional<bool> fullscreen;       // --fullscreen, or --window
  std::optional<int> scale;             // --scale N: the window N times the picture's size
  std::optional<bool> aspect;           // --aspect, --no-aspect: the 4:3 correction
  std::optional<ScalingFilter> filter;  // --filter sharp|nearest
  bool pauseWhenAway = true;            // --no-pause-when-away turns it off
  std::string recordFile;               // --record FILE: the game played, as a replay script
  std::optional<Language> language;     // --language en|el
};

// The largest --scale: the window is then 3200 x 2400.
inline constexpr int kMaxScale = 10;

struct ReplayOptions {
  std::string script;                // the replay script to play
  std::string shotFolder;            // --shots DIR: where the shots go; "" for the current directory
  std::optional<Language> language;  // --language en|el, over the script's own
  bool window = false;               // --window: watched in a window at the wall clock's pace
};

// A command line that ends the program before the game starts: --help or --version (status 0,
// the text for standard output), a mistake (status 64, one line for standard error), or
// --error-box TEXT (the text for a message box, which the desktop shows before it ends).
struct CommandLineExit {
  int status = 0;
  std::string out;
  std::string err;
  std::string errorBox;
};

inline constexpr int kExitUsage = exits::Usage;

// Reads `binora`'s arguments (argv[0] is the program's name and is not read). No arguments at
// all give the default options.
std::variant<DesktopOptions, CommandLineExit> ParseDesktopCommandLine(int argc, const char* const* argv);

// Reads `binora-replay`'s arguments: the options, and exactly one SCRIPT.
std::variant<ReplayOptions, CommandLineExit> ParseReplayCommandLine(int argc, const char* const* argv);

// Prints the exit's text where it belongs and gives its status.
int Finish(const CommandLineExit& exit);

}  // namespace platform
