// The desktop's screenshots: PrintScreen saves the picture on the screen as an indexed PNG in the
// player's pictures folder, $XDG_PICTURES_DIR/binora/ (as user-dirs.dirs names it), else
// ~/Pictures/binora/, under the date and time, and never over a file that is there.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace platform::desktop {

// The pictures folder that the text of a user-dirs.dirs file names in its XDG_PICTURES_DIR line
// (the last one that may be taken): "$HOME/..." under `home`, or an absolute path. "" when it
// names none: no such line, a relative path, or "$HOME" without a home.
std::string PicturesFolderFrom(std::string_view userDirs, std::string_view home);

// Where screenshots go for this XDG_CONFIG_HOME and HOME (either may be null; a relative one
// counts as unset): the pictures folder from user-dirs.dirs in the configuration folder, else
// Pictures in the home folder, and binora in that. "" when there is none.
std::string ScreenshotFolderFor(const char* configHome, const char* home);

// The file name of a screenshot taken at this local time: binora-2026-12-22-114512.png, and for
// the second and later tries at one name binora-2026-12-22-114512-2.png and on.
std::string ScreenshotName(const std::tm& local, int attempt);

// Writes the PNG into `folder` (made when missing) under ScreenshotName, trying the next name
// while one is taken. The path written, or "" with why not in `problem`.
std::string WriteScreenshot(const std::string& folder, const std::tm& local, std::string_view png,
                            std::string& problem);

// Saves the picture on the screen now: the game's picture as the window shows it (the text
// screen black, without the pointer), in the folder that the environment gives, under the local
// time, and prints one line on standard error saying where, or why not. Returns the path of the
// file, or "" when none was written. What the game drew since the window last showed it is still
// shown at the window's next presentation.
std::string SaveScreenshot();
// The same, named by the local time given (a recorded game's screenshot, taken at its moment on
// the game's clock, is named by when PrintScreen was pressed).
std::string SaveScreenshot(const std::tm& local);

}  // namespace platform::desktop
