// binora: the game in a window on the desktop.
#include <cstdio>
#include <new>
#include <variant>

#include "platform/desktop/backend.h"
#include "platform/desktop/command_line.h"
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
  platform::ExitAtOnce(platform::exits::OutOfMemory);
}

// In place from the program's first line: before main, and before the static initializers of
// every library linked in (priority 101 comes first), which may allocate too.
[[gnu::constructor(101)]] void HandleMemoryFromTheStart() {
  std::set_new_handler(&OnOutOfMemoryBeforeTheGame);
}

}  // namespace

int main(int argc, char** argv) {
  auto options = platform::desktop::ParseDesktopCommandLine(argc, argv);
  if (auto* exit = std::get_if<platform::CommandLineExit>(&options)) {
    // The launcher's own failures, already on its standard error.
    if (!exit->ErrorBox.empty()) return platform::desktop::ShowErrorBox(exit->ErrorBox) ? 0 : 1;
    return platform::Finish(*exit);
  }
  const auto& chosen = std::get<platform::desktop::DesktopOptions>(options);
  platform::InstallBackend(platform::desktop::MakeSdlBackend(chosen));
  binora::shell::RunBinora(platform::desktop::ChosenLanguage(chosen));
}
