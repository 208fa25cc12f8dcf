// Browser keys as the game reads them: code page 737 characters, or 0 and a PC scan code.
// A key press arrives as the page's KeyboardEvent.key text (a character such as "α" or "P", or a
// name such as "Escape" or "F5") with the Ctrl and Alt states; the bytes are those the desktop
// gives for the same key.
#pragma once

#include <string>
#include <string_view>

namespace platform::web {

// The bytes one key press puts into the type-ahead buffer; empty for keys the game never sees
// (Shift alone, dead keys, characters code page 737 lacks, anything typed with Alt).
std::string KeyPressCharacters(std::string_view key, bool ctrl, bool alt);

// Ctrl with Pause (the browser names Ctrl-Break "Cancel") asks for a break, as on the desktop.
bool IsBreakKey(std::string_view key, bool ctrl);

}  // namespace platform::web
