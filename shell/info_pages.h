// The instructions and information pages of the main menu.
#pragma once

namespace binora {

// The pages' texts, in drawing order (rows top to bottom, pieces of a row left to right), are
// Texts().instructions and Texts().information (services/texts.h).
// Both draw bands over all 200 rows, then their texts, and wait for a click or a key, which stays
// queued. The pointer is the caller's to hide and show; the caller redraws its screen afterwards.
void ShowInstructions();
void ShowInformation();

}  // namespace binora
