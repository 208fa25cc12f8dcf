// The desktop's settings file: what is read from it, what is written back, and which wins over
// which, the command line or the file.
#include "platform/desktop/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::Language;
using namespace platform::desktop;

TEST(DesktopSettings, ReadsEachKeyAndKeepsTheDefaultForAValueItCannotTake) {
  const SettingsFile file = ParseSettings(
      "# mine\n"
      "fullscreen = yes\n"
      "  aspect=no  \r\n"
      "window = 1280x800\n"
      "filter = nearest\n"
      "pause_when_away = off\n"
      "language = en\n");
  EXPECT_EQ(file.Values.Spoken, Language::English);
  EXPECT_TRUE(file.Values.Fullscreen);
  EXPECT_FALSE(file.Values.Aspect);
  EXPECT_EQ(file.Values.WindowWidth, 1280);
  EXPECT_EQ(file.Values.WindowHeight, 800);
  EXPECT_EQ(file.Values.Filter, ScalingFilter::Nearest);
  EXPECT_FALSE(file.Values.PauseWhenAway);

  const DesktopSettings defaults;
  for (const char* bad : {"fullscreen = maybe\n", "aspect =\n", "window = 1280\n", "window = 0x800\n",
                          "window = -5x7\n", "window = 99999999x9\n", "filter = blurry\n",
                          "# fullscreen = yes\n", "fullscreen yes\n", "language = fr\n", "language = EN\n"}) {
    const DesktopSettings v = ParseSettings(bad).Values;
    EXPECT_EQ(v.Fullscreen, defaults.Fullscreen) << bad;
    EXPECT_EQ(v.Aspect, defaults.Aspect) << bad;
    EXPECT_EQ(v.WindowWidth, 0) << bad;
    EXPECT_EQ(v.Filter, defaults.Filter) << bad;
    EXPECT_EQ(v.Spoken, std::nullopt) << bad;
  }
}

TEST(DesktopSettings, AValueThatCannotBeTakenIsToldInOneLineNamingItsKey) {
  const struct {
    const char* text;
    const char* key;  // "" when nothing is to be told
  } cases[] = {
      {"fullscreen = maybe\n", "fullscreen"},
      {"aspect =\n", "aspect"},
      {"pause_when_away = \x1b[2J\n", "pause_when_away"},
      {"filter = blurry\n", "filter"},
      {"window = 1280\n", "window"},
      {"window = 0x800\n", "window"},
      {"window = 99999x99999\n", "window"},  // out of range: no display is that large
      {"window = 16385x200\n", "window"},
      {"window = 16384x16384\n", ""},  // in range; fitted to the display when the window opens
      {"colour = green\n", ""},        // not the game's key: kept, and not the game's business
      {"# fullscreen = maybe\n", ""},
  };
  const DesktopSettings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsFile file = ParseSettings(c.text);
    if (*c.key == 0) {
      EXPECT_TRUE(file.Refused.empty());
      continue;
    }
    ASSERT_EQ(file.Refused.size(), 1u);
    EXPECT_EQ(file.Refused[0], std::string("binora: binora.conf: the value of ") + c.key +
                                   " cannot be taken (unreadable or out of range); its default is used");
  }
  // A bad value after a good one: the default, not the earlier value.
  const SettingsFile twice = ParseSettings("window = 800x600\nwindow = 99999x99999\n");
  EXPECT_EQ(twice.Values.WindowWidth, defaults.WindowWidth);
  EXPECT_EQ(twice.Refused.size(), 1u);
}

TEST(DesktopSettings, AFileThatIsThereButCannotBeReadIsToldAndNeverWrittenOver) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("binora-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.conf");
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  const std::string large = (dir / "large.conf").string();
  {
    std::ofstream f(large);
    f << "fullscreen = yes\n" << std::string(70000, '#') << "\n";
  }
  const struct {
    std::string path, why;
  } cases[] = {{(dir / "folder.conf").string(), "not a regular file"}, {large, "larger than 65536 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SettingsFile file = LoadSettings(c.path);
    EXPECT_FALSE(file.Values.Fullscreen);
    ASSERT_EQ(file.Refused.size(), 1u);
    EXPECT_EQ(file.Refused[0],
              "binora: cannot read " + c.path + ": " + c.why + "; the settings are the defaults");
    EXPECT_FALSE(SaveSettings(c.path, file));
  }
  EXPECT_EQ(fs::file_size(large), 17u + 70001u);
  // A missing file is the first game's: nothing to tell.
  EXPECT_TRUE(LoadSettings((dir / "missing.conf").string()).Refused.empty());
}

TEST(DesktopSettings, WritingBackKeepsUnknownLinesAndCommentsAndRewritesTheKnownInPlace) {
  SettingsFile file = ParseSettings(
      "# my own note\n"
      "colour = purple\n"
      "aspect = yes\n"
      "\n"
      "aspect = no\n"
      "something odd\n");
  file.Values.Aspect = false;
  file.Values.Fullscreen = true;
  EXPECT_EQ(FormatSettings(file),
            "# my own note\n"
            "colour = purple\n"
            "aspect = no\n"
            "\n"
            "something odd\n"
            "fullscreen = yes\n"
            "filter = sharp\n"
            "pause_when_away = yes\n");
  // What is written reads back as the same values.
  const DesktopSettings again = ParseSettings(FormatSettings(file)).Values;
  EXPECT_TRUE(again.Fullscreen);
  EXPECT_FALSE(again.Aspect);
}

TEST(DesktopSettings, ANewFileIsCommentedAndReadsBackAsItsValues) {
  SettingsFile file;
  file.Values.WindowWidth = 1000;
  file.Values.WindowHeight = 750;
  file.Values.Filter = ScalingFilter::Nearest;
  // The language is written once it is given, and not before.
  EXPECT_EQ(FormatSettings(file).find("language ="), std::string::npos);
  file.Values.Spoken = Language::English;
  const std::string text = FormatSettings(file);
  EXPECT_NE(text.find("\nlanguage = en\n"), std::string::npos) << text;
  EXPECT_EQ(text.front(), '#');
  const DesktopSettings v = ParseSettings(text).Values;
  EXPECT_EQ(v.WindowWidth, 1000);
  EXPECT_EQ(v.WindowHeight, 750);
  EXPECT_EQ(v.Filter, ScalingFilter::Nearest);
  EXPECT_EQ(v.Spoken, Language::English);
}

TEST(DesktopSettings, TheCommandLineWinsOverTheFile) {
  DesktopSettings saved;
  saved.Spoken = Language::English;
  saved.Fullscreen = true;
  saved.Aspect = false;
  saved.Filter = ScalingFilter::Nearest;

  DesktopOptions none;
  const DesktopOptions fromFile = WithSettings(none, saved);
  EXPECT_EQ(fromFile.Fullscreen, true);
  EXPECT_EQ(fromFile.Aspect, false);
  EXPECT_EQ(fromFile.Filter, ScalingFilter::Nearest);
  EXPECT_TRUE(fromFile.PauseWhenAway);
  EXPECT_EQ(fromFile.Spoken, Language::English);

  DesktopOptions asked;
  asked.Fullscreen = false;
  asked.Aspect = true;
  asked.Filter = ScalingFilter::Sharp;
  asked.Spoken = Language::Greek;
  const DesktopOptions fromLine = WithSettings(asked, saved);
  EXPECT_EQ(fromLine.Spoken, Language::Greek);
  EXPECT_EQ(fromLine.Fullscreen, false);
  EXPECT_EQ(fromLine.Aspect, true);
  EXPECT_EQ(fromLine.Filter, ScalingFilter::Sharp);

  // Either of them turns pausing off.
  saved.PauseWhenAway = false;
  EXPECT_FALSE(WithSettings(none, saved).PauseWhenAway);
  asked.PauseWhenAway = false;
  EXPECT_FALSE(WithSettings(asked, DesktopSettings{}).PauseWhenAway);
}

TEST(DesktopSettings, SavedUnderTheConfigFolderWhichIsMadeWhenMissing) {
  char folder[] = "/tmp/binora-settings-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string config = std::string(folder) + "/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string path = SettingsPath();
  EXPECT_EQ(path, config + "/binora/binora.conf");

  SettingsFile file = LoadSettings(path);  // missing: the defaults
  EXPECT_FALSE(file.Values.Fullscreen);
  file.Values.Fullscreen = true;
  ASSERT_TRUE(SaveSettings(path, file));
  EXPECT_TRUE(LoadSettings(path).Values.Fullscreen);

  // A relative XDG_CONFIG_HOME counts as unset.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", folder, 1);
  EXPECT_EQ(SettingsPath(), std::string(folder) + "/.config/binora/binora.conf");
  std::filesystem::remove_all(folder);
}

}  // namespace
