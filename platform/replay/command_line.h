// The replay program's command line: what `binora-replay` is asked to do.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/command_line.h"
#include "platform/language.h"

namespace platform::replay {

struct ReplayOptions {
  std::string Script;              // the replay script to play
  std::string ShotFolder;          // --shots DIR: where the shots go; "" for the current directory
  std::optional<Language> Spoken;  // --language en|el, over the script's own
  bool Window = false;             // --window: watched in a window at the wall clock's pace
};

// Reads `binora-replay`'s arguments: the options, and exactly one SCRIPT.
std::variant<ReplayOptions, CommandLineExit> ParseReplayCommandLine(int argc, const char* const* argv);

}  // namespace platform::replay
