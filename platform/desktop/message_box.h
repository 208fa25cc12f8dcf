// What a player who started the game without a terminal is shown of a failure: its lines in a
// message box, since nobody reads standard error there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// Whether standard error reaches a terminal, where the player reads the lines already.
bool ErrorsReachATerminal();

// The lines as one text for a box: code page 737 turned into UTF-8, a line break between lines.
std::string MessageBoxText(const std::vector<std::string>& cp737Lines);

// What a failure's box says: the game's lines (code page 737), the folder the game looked in and
// what the player can do about it, in Greek and in English, told by the exit code and the lines.
// UTF-8. The lines alone when there is no advice to give.
std::string ErrorBoxText(const std::vector<std::string>& cp737Lines, int exitCode, const std::string& folder);

// The folder the game runs in, where it looks for its files.
std::string CurrentFolder();

// Shows the UTF-8 text in an error box titled "Binora 2" and returns when the player has
// dismissed it; false when no box could be shown (no display to show it on).
bool ShowErrorBox(const std::string& utf8Text);

}  // namespace platform::desktop
