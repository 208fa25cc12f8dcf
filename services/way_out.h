// Every way out of the program: the shut-down to text mode, the fatal load error, and the
// failures the program does not handle itself, with the exit codes they end with.
#pragma once

#include <string_view>

#include "platform/exit_codes.h"
namespace binora {

// The exit code when a data file is there but cannot be read in full (a palette, the font).
constexpr int ExitUnreadableFile = platform::exits::UnreadableFile;
// The exit code of a failed allocation (image buffers, a picture's decoder).
constexpr int ExitOutOfMemory = platform::exits::OutOfMemory;

struct WayOutState {
  // Set by the first shut-down: a break or a closed window during a way out undoes nothing twice.
  bool ShutDownDone = false;
  // The shut-down's first step, for the libraries above this one: the high scores set it to drop
  // a table being written, so that "score" keeps the old one.
  void (*DropUnfinishedWrite)() = nullptr;
};
extern WayOutState wayOut;

// ShutDownToText, "Error loading <name> file", exit code 0.
[[noreturn]] void FatalLoadError(std::string_view name);
// FreeFont, RemoveTickTimer, ReleaseImages (when allocated), EnterTextMode.
void ShutDownToText();
// A failure the program does not handle itself (a short file, an I/O error): the shut-down
// steps that apply, one line on standard error, then the non-zero exit code.
[[noreturn]] void RunTimeFailure(int exitCode, std::string_view message);

}  // namespace binora
