// The one reset: every subsystem's state as it is when the program starts.
#pragma once

namespace binora::shell {

// ResetGameplay (and through it every library below), then the main menu's state. Start-up
// calls it first; every test fixture calls it, or the reset of the library it tests.
void ResetProgram();

}  // namespace binora::shell
