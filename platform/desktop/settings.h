// The desktop's settings, kept between games in $XDG_CONFIG_HOME/binora/binora.conf (else
// ~/.config/binora/binora.conf): a small commented file of `key = value` lines. The player may
// edit it; lines the game does not know, comments among them, are kept as they are when it is
// written again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/command_line.h"

namespace platform::desktop {

struct DesktopSettings {
  bool Fullscreen = false;
  bool Aspect = true;  // the 4:3 look
  // The window's size in window coordinates; 0 while the game has never been asked otherwise.
  int WindowWidth = 0, WindowHeight = 0;
  ScalingFilter Filter = ScalingFilter::Sharp;
  bool PauseWhenAway = true;
  std::optional<Language> Spoken;  // en or el; written only once it is given
};

// The longest side a window may be given in the settings; a larger value is out of range. A window
// larger than the display, in range or not, is fitted to the display when it opens.
constexpr int MaxWindowSide = 16384;

// A settings file read: the values, and its lines as they were, for writing them back; and the
// lines that tell the player what could not be taken, one for each key or for the whole file.
struct SettingsFile {
  DesktopSettings Values;
  std::vector<std::string> Lines;
  std::vector<std::string> Refused;
  // The file is there but could not be read: it is never written over.
  bool Unreadable = false;
};

// Reads the text of a settings file. A known key with a value it cannot take (unreadable, or out
// of range) keeps its default, and one line in `refused` names the key.
SettingsFile ParseSettings(std::string_view text);
// The file's text with the values: the known keys' lines rewritten in place, missing keys added
// at the end, every other line as it was. An empty file gets a heading comment first.
std::string FormatSettings(const SettingsFile& file);

// The player's configuration folder, from the values of XDG_CONFIG_HOME and HOME (either may be
// null): XDG_CONFIG_HOME, or HOME/.config, each only as an absolute path (a relative one is
// ignored, as if unset); "" when neither gives one.
std::string ConfigFolder(const char* configHome, const char* home);
// Where the settings are kept, from the environment; "" when neither XDG_CONFIG_HOME nor HOME
// is set.
std::string SettingsPath();
// The settings at `path`, or the defaults when it is missing or unreadable; a file that is there
// but cannot be read gives one line in `refused`.
SettingsFile LoadSettings(const std::string& path);
// Writes them whole under a temporary name and renames it into place, making the folder when it
// is missing. False when that failed or the file could not be read (the game plays on; the
// settings are not kept).
bool SaveSettings(const std::string& path, const SettingsFile& file);

// The options of this run: what the command line asked, else what the settings say.
DesktopOptions WithSettings(const DesktopOptions& commandLine, const DesktopSettings& settings);

}  // namespace platform::desktop
