// The one reset: every subsystem's state as it is when the program starts.
#include "shell/reset.h"

#include "game/reset.h"
#include "shell/main_menu.h"

namespace binora::shell {

using namespace game;

void ResetProgram() {
  ResetGameplay();
  menu = MenuState{};
}

}  // namespace binora::shell
