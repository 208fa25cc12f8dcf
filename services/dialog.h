// The one dialog rectangle (100, 60)-(225, 120) that every question and in-game page draws into,
// over the screen it saves, and the yes and no buttons of the two questions.
#pragma once

namespace binora::services {

// Saves (100, 60)-(225, 120) into SaveArea and draws the empty dialog frame. Pointer untouched.
void OpenDialog();
// Puts SaveArea back at (100, 60). Pointer untouched.
void CloseDialog();
// The yes and no buttons shared by the two questions ("ΝΑΙ" at x 110..140, "ΟΧΙ" at 170..200,
// rows 93..105).
void DrawYesNoButtons();

}  // namespace binora::services
