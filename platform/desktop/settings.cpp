#include "platform/desktop/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"

namespace platform::desktop {

namespace {

constexpr std::size_t SettingsFileLimit = 64 * 1024;

constexpr const char* SettingsHeading =
    "# Binora 2 on the desktop: the settings kept between games, one `key = value` a line.\n"
    "# fullscreen, aspect (the 4:3 look) and pause_when_away take yes or no; window is the\n"
    "# window's size as WIDTHxHEIGHT; filter is sharp or nearest; language is en (English) or el\n"
    "# (Greek). Other lines are left as they are.\n";

constexpr std::string_view SettingsKeys[] = {"fullscreen", "aspect",          "window",
                                             "filter",     "pause_when_away", "language"};

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The key and value of a `key = value` line; false for a comment, a blank or anything else.
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == '#') return false;
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

std::optional<bool> ParseBool(std::string_view v) {
  if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
  if (v == "no" || v == "false" || v == "off" || v == "0") return false;
  return std::nullopt;
}

std::optional<int> ParseDimension(std::string_view v) {
  if (v.empty() || v.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > MaxWindowSide) return std::nullopt;
  return n;
}

// Takes the value of a known key; false when it cannot be taken, and the key keeps its default.
bool Apply(DesktopSettings& s, std::string_view key, std::string_view value) {
  const DesktopSettings defaults;
  auto flag = [&](bool& setting, bool fallback) {
    const auto b = ParseBool(value);
    setting = b.value_or(fallback);
    return b.has_value();
  };
  if (key == "fullscreen") return flag(s.Fullscreen, defaults.Fullscreen);
  if (key == "aspect") return flag(s.Aspect, defaults.Aspect);
  if (key == "pause_when_away") return flag(s.PauseWhenAway, defaults.PauseWhenAway);
  if (key == "filter") {
    const bool known = value == "sharp" || value == "nearest";
    s.Filter = value == "nearest" ? ScalingFilter::Nearest : defaults.Filter;
    return known;
  }
  if (key == "language") {
    const auto language = LanguageFromCode(value);
    s.Spoken = language;  // unreadable: the game's default, Greek, and nothing written for it
    return language.has_value();
  }
  if (key == "window") {
    const auto x = value.find('x');
    std::optional<int> w, h;
    if (x != std::string_view::npos)
      w = ParseDimension(value.substr(0, x)), h = ParseDimension(value.substr(x + 1));
    s.WindowWidth = w && h ? *w : defaults.WindowWidth;
    s.WindowHeight = w && h ? *h : defaults.WindowHeight;
    return w && h;
  }
  return true;  // not a key of the game's: kept as it is
}

std::string Refusal(std::string_view key) {
  return "binora: binora.conf: the value of " + std::string(key) +
         " cannot be taken (unreadable or out of range); its default is used";
}

std::string Value(const DesktopSettings& s, std::string_view key) {
  if (key == "fullscreen") return s.Fullscreen ? "yes" : "no";
  if (key == "aspect") return s.Aspect ? "yes" : "no";
  if (key == "pause_when_away") return s.PauseWhenAway ? "yes" : "no";
  if (key == "filter") return s.Filter == ScalingFilter::Nearest ? "nearest" : "sharp";
  if (key == "language") return std::string(LanguageCode(s.Spoken.value_or(Language::Greek)));
  return std::to_string(s.WindowWidth) + "x" + std::to_string(s.WindowHeight);
}

bool Known(std::string_view key) {
  for (auto k : SettingsKeys)
    if (k == key) return true;
  return false;
}

// Makes each missing folder of the path to `file`.
bool MakeFolders(const std::string& file) {
  for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
    const std::string folder = file.substr(0, at);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

SettingsFile ParseSettings(std::string_view text) {
  SettingsFile file;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    file.Lines.emplace_back(line);
    std::string_view key, value;
    if (SplitLine(line, key, value) && !Apply(file.Values, key, value)) file.Refused.push_back(Refusal(key));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return file;
}

std::string FormatSettings(const SettingsFile& file) {
  std::string out = file.Lines.empty() ? SettingsHeading : "";
  bool written[std::size(SettingsKeys)] = {};
  for (const std::string& line : file.Lines) {
    std::string_view key, value;
    if (SplitLine(line, key, value) && Known(key)) {
      for (std::size_t k = 0; k < std::size(SettingsKeys); ++k) {
        if (SettingsKeys[k] != key) continue;
        // A key given twice is written once, where it first stood.
        if (!written[k]) out += std::string(key) + " = " + Value(file.Values, key) + "\n";
        written[k] = true;
      }
      continue;
    }
    out += line + "\n";
  }
  for (std::size_t k = 0; k < std::size(SettingsKeys); ++k) {
    if (written[k]) continue;
    if (SettingsKeys[k] == "window" && (file.Values.WindowWidth < 1 || file.Values.WindowHeight < 1))
      continue;
    if (SettingsKeys[k] == "language" && !file.Values.Spoken) continue;
    out += std::string(SettingsKeys[k]) + " = " + Value(file.Values, SettingsKeys[k]) + "\n";
  }
  return out;
}

std::string ConfigFolder(const char* configHome, const char* home) {
  if (configHome && configHome[0] == '/') return configHome;
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

std::string SettingsPath() {
  const std::string config = ConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  return config.empty() ? config : config + "/binora/binora.conf";
}

SettingsFile LoadSettings(const std::string& path) {
  if (path.empty()) return {};
  const files::FileBytes bytes = files::ReadWholeFile(path, SettingsFileLimit);
  if (bytes.Problem == files::ReadProblem::None) return ParseSettings(bytes.View());
  SettingsFile defaults;
  // A missing file (or folder on the way) is the first game's; anything else is told.
  if (bytes.Problem == files::ReadProblem::CannotOpen && (bytes.Error == ENOENT || bytes.Error == ENOTDIR))
    return defaults;
  const std::string why = bytes.Problem == files::ReadProblem::NotARegularFile ? "not a regular file"
                          : bytes.Problem == files::ReadProblem::TooLarge
                              ? "larger than " + std::to_string(SettingsFileLimit) + " bytes"
                              : std::strerror(bytes.Error);
  defaults.Refused.push_back("binora: cannot read " + path + ": " + why + "; the settings are the defaults");
  defaults.Unreadable = true;
  return defaults;
}

bool SaveSettings(const std::string& path, const SettingsFile& file) {
  if (path.empty() || file.Unreadable || !MakeFolders(path)) return false;
  return files::WriteWholeFile(path, FormatSettings(file), false) == 0;
}

DesktopOptions WithSettings(const DesktopOptions& commandLine, const DesktopSettings& settings) {
  DesktopOptions o = commandLine;
  if (!o.Fullscreen) o.Fullscreen = settings.Fullscreen;
  if (!o.Aspect) o.Aspect = settings.Aspect;
  if (!o.Filter) o.Filter = settings.Filter;
  if (!o.Spoken) o.Spoken = settings.Spoken;
  o.PauseWhenAway = commandLine.PauseWhenAway && settings.PauseWhenAway;
  return o;
}

}  // namespace platform::desktop
