// binora: the game in a window on the desktop.
#include "platform/platform.h"
#include "platform/sdl/backend.h"
#include "shell/startup.h"

int main() {
  platform::InstallBackend(platform::desktop::MakeSdlBackend());
  binora::RunBinora();
}
