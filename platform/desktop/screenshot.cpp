// The desktop's screenshots: the pictures folder from user-dirs.dirs, names of the date and time,
// and the PNG of the screen written as a new file.
#include "platform/desktop/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/settings.h"
#include "platform/file_io.h"
#include "platform/machine.h"
#include "platform/png_shot.h"

namespace platform::desktop {

namespace {

constexpr std::size_t UserDirsFileLimit = 64 * 1024;  // a few lines, in practice
// Tries at one second's name before giving up: far more than one second can take.
constexpr int MostAttempts = 1000;

bool Absolute(const char* path) { return path && path[0] == '/'; }

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

bool Take(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// The folder of one line when it is XDG_PICTURES_DIR="..." in a form that may be taken, else "".
std::string PicturesFolderOfLine(std::string_view line, std::string_view home) {
  SkipBlanks(line);
  if (!Take(line, "XDG_PICTURES_DIR")) return {};
  SkipBlanks(line);
  if (!Take(line, "=")) return {};
  SkipBlanks(line);
  if (!Take(line, "\"")) return {};
  std::string folder;
  if (Take(line, "$HOME")) {
    // Only "$HOME" itself or what lies below it; "$HOMEWORK" is no such path.
    if (home.empty() || !(line.starts_with('/') || line.starts_with('"'))) return {};
    folder = home;
  } else if (!line.starts_with('/')) {
    return {};  // a relative path is refused
  }
  // The rest up to the closing quote, with a backslash taking the character after it as it is.
  for (;;) {
    if (line.empty()) return {};
    const char c = line.front();
    line.remove_prefix(1);
    if (c == '"') break;
    if (c == '\\') {
      if (line.empty()) return {};
      folder += line.front();
      line.remove_prefix(1);
      continue;
    }
    folder += c;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Makes the folder and each missing one above it.
int MakeFolders(const std::string& folder) {
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? folder : folder.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return -errno;
    if (at == std::string::npos) return 0;
  }
}

void SayOnStandardError(const std::string& line) {
  // Straight to standard error: a screenshot is no message of the game's, and never one to keep
  // for the player at the end.
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

std::string PicturesFolderFrom(std::string_view userDirs, std::string_view home) {
  std::string folder;
  while (!userDirs.empty()) {
    const std::size_t end = userDirs.find('\n');
    std::string_view line = userDirs.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A later line wins, as when the shell reads the file; one that cannot be taken is passed over.
    if (std::string f = PicturesFolderOfLine(line, home); !f.empty()) folder = std::move(f);
    userDirs = end == std::string_view::npos ? std::string_view{} : userDirs.substr(end + 1);
  }
  return folder;
}

std::string ScreenshotFolderFor(const char* configHome, const char* home) {
  const std::string homeFolder = Absolute(home) ? home : "";
  const std::string config = ConfigFolder(configHome, home);
  std::string pictures;
  if (!config.empty()) {
    const files::FileBytes userDirs = files::ReadWholeFile(config + "/user-dirs.dirs", UserDirsFileLimit);
    if (userDirs.Problem == files::ReadProblem::None)
      pictures = PicturesFolderFrom(userDirs.View(), homeFolder);
  }
  if (pictures.empty() && !homeFolder.empty()) pictures = homeFolder + "/Pictures";
  if (pictures.empty()) return {};
  return (pictures == "/" ? "" : pictures) + "/binora";
}

std::string ScreenshotName(const std::tm& local, int attempt) {
  char stamp[32];
  if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local) == 0) stamp[0] = '\0';
  return std::string("binora-") + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".png";
}

std::string WriteScreenshot(const std::string& folder, const std::tm& local, std::string_view png,
                            std::string& problem) {
  if (const int r = MakeFolders(folder); r < 0) {
    problem = std::strerror(-r);
    return {};
  }
  for (int attempt = 1; attempt <= MostAttempts; ++attempt) {
    const std::string path = folder + "/" + ScreenshotName(local, attempt);
    const int r = files::WriteNewFile(path, png);
    if (r == 0) return path;
    if (r != -EEXIST) {
      problem = std::strerror(-r);
      return {};
    }
  }
  problem = "every name for this second is taken";
  return {};
}

std::string SaveScreenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SaveScreenshot(local);
}

std::string SaveScreenshot(const std::tm& local) {
  // The picture as the window shows it next; what was taken here is taken again for the window.
  const FrameDamage taken = TakeFrame();
  if (!taken.Empty()) display.Damage.Add(taken.X0, taken.Y0, taken.X1, taken.Y1);
  const std::string png = EncodePngShot(display.Graphics ? display.Shown.data() : nullptr, display.Dac);
  const std::string folder = ScreenshotFolderFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    SayOnStandardError("binora: cannot save a screenshot: no pictures folder, as HOME is not set");
    return {};
  }
  if (png.empty()) {
    SayOnStandardError("binora: cannot save a screenshot: out of memory");
    return {};
  }
  std::string problem;
  std::string path = WriteScreenshot(folder, local, png, problem);
  SayOnStandardError(path.empty() ? "binora: cannot save a screenshot in " + folder + ": " + problem
                                  : "binora: screenshot saved as " + path);
  return path;
}

}  // namespace platform::desktop
