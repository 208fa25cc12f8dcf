// The main menu: the five buttons, the idle mosaic and the hidden sprite screen.
#pragma once

#include <cstdint>

namespace binora::shell {

struct MenuState {
  bool HighlightOn = false;
  std::uint8_t HighlightedButton = 0;
  std::int16_t MosaicStep = 0;
  std::int16_t MosaicCycle = 0;
  std::uint8_t MosaicFace = 3;
  std::uint8_t HiddenClicks = 0;
  bool Entry31Lit = false;
};
extern MenuState menu;

// Returns when Esc was read.
void MainMenu();
// Everything of the menu screen but the board cells; does not touch the pointer.
void DrawMenuScreen();
void DrawMenuButton(int k, std::uint8_t fill, std::uint8_t frame);
void RedrawMosaic(std::int16_t step, std::int16_t cycle, std::uint8_t face);
void StartButtonSlide();
void HiddenSpriteScreen();

}  // namespace binora::shell
