// Start-up: the font, the timer, the mouse, the pictures cut into the image buffers, the intro
// and title pages, then the main menu and the Esc way out.
#pragma once

#include "services/texts.h"

namespace binora::shell {

// Start-up, the main menu and the Esc way out, in the language given. Never returns; the backend
// is installed.
[[noreturn]] void RunBinora(platform::Language language = platform::Language::Greek);

}  // namespace binora::shell
