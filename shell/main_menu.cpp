// The main menu: the five buttons, the idle mosaic and the hidden sprite screen.
#include "shell/main_menu.h"

#include <cstdlib>

namespace binora {

MenuState menu;

// TODO: the menu loop and its screens.
void MainMenu() { std::abort(); }
void DrawMenuScreen() { std::abort(); }
void DrawMenuButton(int, std::uint8_t, std::uint8_t) { std::abort(); }
void RedrawMosaic(std::int16_t, std::int16_t, std::uint8_t) { std::abort(); }
void StartButtonSlide() { std::abort(); }
void HiddenSpriteScreen() { std::abort(); }

}  // namespace binora
