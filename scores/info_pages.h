// The instructions and information pages of the main menu.
#pragma once

namespace binora {

void ShowInstructions();
void ShowInformation();

}  // namespace binora
