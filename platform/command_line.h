// What the two programs' command lines share: how a reading ends the program before the game
// starts, and the pieces both readers are made of (getopt_long on a copy of the arguments, the
// one-line mistakes). Each program's own options are beside its backend:
// platform/desktop/command_line.h and platform/replay/command_line.h.
#pragma once

#include <getopt.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/exit_codes.h"

namespace platform {

// A command line that ends the program before the game starts: --help or --version (status 0,
// the text for standard output), a mistake (status 64, one line for standard error), or
// --error-box TEXT (the text for a message box, which the desktop shows before it ends).
struct CommandLineExit {
  int Status = 0;
  std::string Out;
  std::string Err;
  std::string ErrorBox;
};

inline constexpr int ExitUsage = exits::Usage;

// Prints the exit's text where it belongs and gives its status.
int Finish(const CommandLineExit& exit);

// getopt_long works on a writable argv and keeps its place in globals: each reading starts it
// afresh on a copy, so the caller's arguments stay as they were.
struct Arguments {
  explicit Arguments(int argc, const char* const* argv);
  int Count() const { return int(Text.size()); }
  char** Argv() { return Pointers.data(); }

  std::vector<std::string> Text;
  std::vector<char*> Pointers;
};

// Long options without a short form are told apart by codes above any character.
inline constexpr int FirstLongOption = 256;

// "PROGRAM: WHAT (PROGRAM --help lists the options)", with exit code 64.
CommandLineExit Mistake(const char* program, const std::string& what);
// --language with a code the game does not speak; both programs say it alike.
CommandLineExit LanguageMistake(const char* program, const char* code);
// What getopt_long's '?' and ':' mean: an unknown option, a value missing, or one not wanted.
CommandLineExit OptionMistake(const char* program, int result, Arguments& args, const option* options);
// --version: "PROGRAM VERSION".
CommandLineExit VersionExit(const char* program);
// A whole number from low to high written in decimal digits only, or nothing.
std::optional<int> WholeNumber(const char* text, int low, int high);

}  // namespace platform
