// Start-up: the font, the timer, the mouse, the pictures cut into the image buffers, the intro
// and title pages, then the main menu and the Esc way out.
#pragma once

namespace binora {

// Start-up, the main menu and the Esc way out. Never returns; the backend is installed.
[[noreturn]] void RunBinora();

}  // namespace binora
