// binora: the game in a window on the desktop.
#include <variant>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/sdl/backend.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  auto options = platform::ParseDesktopCommandLine(argc, argv);
  if (auto* exit = std::get_if<platform::CommandLineExit>(&options)) return platform::Finish(*exit);
  platform::InstallBackend(platform::desktop::MakeSdlBackend(std::get<platform::DesktopOptions>(options)));
  binora::RunBinora();
}
