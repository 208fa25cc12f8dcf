// binora: the game in a window on the desktop.
#include <variant>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/message_box.h"
#include "shell/startup.h"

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
