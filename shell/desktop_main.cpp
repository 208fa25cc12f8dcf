// binora: the game in a window on the desktop.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <variant>

#include "platform/command_line.h"
#include "platform/desktop/backend.h"
#include "platform/desktop/message_box.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "shell/startup.h"

namespace {

// Memory that runs short before the game starts (the window, the settings) ends with the
// out-of-memory exit code rather than an abort; the game then installs its own way out, through
// the shut-down.
void OnOutOfMemoryBeforeTheGame() {
  std::fputs("binora: out of memory\n", stderr);
  std::_Exit(platform::exits::OutOfMemory);
}

// In place from the program's first line: before main, and before the static initializers of
// every library linked in (priority 101 comes first), which may allocate too.
[[gnu::constructor(101)]] void HandleMemoryFromTheStart() {
  std::set_new_handler(&OnOutOfMemoryBeforeTheGame);
}

}  // namespace

int main(int argc, char** argv) {
  auto options = platform::ParseDesktopCommandLine(argc, argv);
  if (auto* exit = std::get_if<platform::CommandLineExit>(&options)) {
    // The launcher's own failures, already on its standard error.
    if (!exit->errorBox.empty()) return platform::desktop::ShowErrorBox(exit->errorBox) ? 0 : 1;
    return platform::Finish(*exit);
  }
  const auto& chosen = std::get<platform::DesktopOptions>(options);
  platform::InstallBackend(platform::desktop::MakeSdlBackend(chosen));
  binora::RunBinora(platform::desktop::ChosenLanguage(chosen));
}
