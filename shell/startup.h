// Start-up: the font, the timer, the mouse, the pictures cut into the image buffers, the intro
// and title pages, then the main menu and the Esc way out.
#pragma once

#include <span>

#include "scores/info_pages.h"

namespace binora {

// The texts of the title page in drawing order, over its 35 tiles of face 13.
std::span<const PageText> TitleTexts();

// Start-up, the main menu and the Esc way out. Never returns; the backend is installed.
[[noreturn]] void RunBinora();

}  // namespace binora
