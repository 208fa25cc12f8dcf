// The desktop's screenshots: which folder the environment and user-dirs.dirs give, the names of
// the date and time, a new file each time and never one over another, and the picture saved.
#include "platform/desktop/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/png_reader.h"
#include "tests/support/replay_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::desktop;
using binora::testing::ScratchDir;

// The parent folders are made first because an ofstream creates no folders itself. Binary mode
// keeps a "\r\n" in the text byte for byte, and the stream is a temporary, so the file is closed
// before the next statement can read it.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, as the iterator of an unopened stream
// already equals the end iterator. A non-empty result therefore shows that the file exists and has
// content.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Bare file names in a set, so the unspecified order of a directory listing does not matter. A
// link whose target is missing is still listed, which the test of WriteScreenshot relies on.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// std::tm counts years from 1900 and months from 0, so 2026 and 12 are stored as 126 and 11. The
// weekday, the day of the year and the daylight saving flag stay 0, and nothing normalises the
// value, so the callers pass fields already in range.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  return t;
}

// The two settings go in as arguments, so these cases leave the process environment alone. Each
// case gets a new scratch folder, which keeps one case's user-dirs.dirs from being found by the
// next.
TEST(ScreenshotFolder, FromUserDirsInTheConfigurationFolderElsePicturesAtHome) {
  enum class Config { Set, Unset, Relative };
  enum class Home { Set, Unset };
  struct Case {
    const char* what;
    Config config;
    Home home;
    std::optional<std::string> userDirs;  // the file's text; none: there is no file
    std::string expected;                 // under the scratch folder; "" when there is no folder
  } const cases[] = {
      {"$HOME/ form", Config::Set, Home::Set, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "home/Bilder/binora"},
      {"config home unset: ~/.config", Config::Unset, Home::Set, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "home/Bilder/binora"},
      {"a relative config home is unset", Config::Relative, Home::Set, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "home/Bilder/binora"},
      {"missing file", Config::Set, Home::Set, std::nullopt, "home/Pictures/binora"},
      {"an absolute path", Config::Set, Home::Set, "XDG_PICTURES_DIR=\"@/srv/photos/\"\n",
       "srv/photos/binora"},
      {"a relative path is refused", Config::Set, Home::Set, "XDG_PICTURES_DIR=\"Bilder\"\n",
       "home/Pictures/binora"},
      {"$HOME itself", Config::Set, Home::Set, "XDG_PICTURES_DIR=\"$HOME\"\n", "home/binora"},
      {"$HOMEWORK is no $HOME form", Config::Set, Home::Set, "XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n",
       "home/Pictures/binora"},
      {"comments and other folders", Config::Set, Home::Set,
       "# XDG_PICTURES_DIR=\"$HOME/No\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "home/Pictures/binora"},
      {"quotes escaped, UTF-8 kept", Config::Set, Home::Set,
       "XDG_PICTURES_DIR=\"$HOME/My \\\"Εικόνες\\\"\"\n", "home/My \"Εικόνες\"/binora"},
      {"no closing quote", Config::Set, Home::Set, "XDG_PICTURES_DIR=\"$HOME/Bilder\n",
       "home/Pictures/binora"},
      {"the last line that may be taken wins", Config::Set, Home::Set,
       "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\nXDG_PICTURES_DIR=\"C\"\n",
       "home/B/binora"},
      {"blanks and CR LF", Config::Set, Home::Set, "\t XDG_PICTURES_DIR = \"$HOME/Bilder\"\r\n",
       "home/Bilder/binora"},
      {"no home: an absolute path still counts", Config::Set, Home::Unset,
       "XDG_PICTURES_DIR=\"@/srv/photos\"\n", "srv/photos/binora"},
      {"no home: the $HOME form does not", Config::Set, Home::Unset, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       ""},
      {"no home and no file", Config::Unset, Home::Unset, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string root = dir.path().string();
    const std::string home = root + "/home";
    // Made even for the cases without a home, where the null pointer passed below is what says
    // that there is none.
    fs::create_directories(home);
    // Relative shares ~/.config with Unset: the file lies there while the variable says "config",
    // so that case finds "Bilder" only if the relative value is ignored.
    const std::string config = c.config == Config::Set ? root + "/config" : home + "/.config";
    if (c.userDirs) {
      // With root /tmp/s, "@/srv/photos/" becomes "/tmp/s/srv/photos/", and the expected folder is
      // "/tmp/s/srv/photos/binora", with a single slash at the join.
      std::string text = *c.userDirs;
      // "@" stands for the scratch folder, so that an absolute path stays inside it.
      if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, root);
      WriteFile(config + "/user-dirs.dirs", text);
    }
    // A named string, so that the pointer from c_str() stays valid during the call. For Unset a
    // null pointer is passed in place of this empty string, as getenv would give for a missing
    // variable.
    const std::string configVar = c.config == Config::Set        ? config
                                  : c.config == Config::Relative ? "config"
                                                                 : "";
    const std::string folder = ScreenshotFolderFor(c.config == Config::Unset ? nullptr : configVar.c_str(),
                                                   c.home == Home::Set ? home.c_str() : nullptr);
    // An empty expectation means no folder at all, so the root must not be put in front of it.
    EXPECT_EQ(folder, c.expected.empty() ? "" : root + "/" + c.expected);
  }
}

// The first try has no number and the second ends in "-2". The last case shows the padding: month
// 1, day 5 and 9:03:07 become "01-05-090307", while the try number is written as it is.
TEST(ScreenshotName, TheDateAndTimeThenASuffixForLaterTries) {
  EXPECT_EQ(ScreenshotName(LocalTime(2026, 12, 22, 11, 45, 12), 1), "binora-2026-12-22-114512.png");
  EXPECT_EQ(ScreenshotName(LocalTime(2026, 12, 22, 11, 45, 12), 2), "binora-2026-12-22-114512-2.png");
  EXPECT_EQ(ScreenshotName(LocalTime(2027, 1, 5, 9, 3, 7), 12), "binora-2027-01-05-090307-12.png");
}

// The same time is used for every call, so they all compete for the same names: the first two take
// tries 1 and 2, the link occupies 3, and the third picture has to go to 4.
TEST(WriteScreenshot, MakesTheFolderAndNeverWritesOverAFileOrThroughALink) {
  ScratchDir dir;
  const fs::path folder = dir.path() / "Pictures" / "binora";
  const std::tm t = LocalTime(2026, 12, 22, 11, 45, 12);
  std::string problem;
  EXPECT_EQ(WriteScreenshot(folder.string(), t, "first", problem), (folder / ScreenshotName(t, 1)).string());
  EXPECT_EQ(WriteScreenshot(folder.string(), t, "second", problem), (folder / ScreenshotName(t, 2)).string());
  // A link at the next name, to a file that is not there: passed over, and nothing is made at its end.
  fs::create_symlink(dir.path() / "elsewhere", folder / ScreenshotName(t, 3));
  EXPECT_EQ(WriteScreenshot(folder.string(), t, "third", problem), (folder / ScreenshotName(t, 4)).string());
  EXPECT_EQ(ReadFile(folder / ScreenshotName(t, 1)), "first");
  EXPECT_EQ(ReadFile(folder / ScreenshotName(t, 2)), "second");
  EXPECT_EQ(ReadFile(folder / ScreenshotName(t, 4)), "third");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
  // No temporary is left behind.
  EXPECT_EQ(Names(folder), (std::set<std::string>{ScreenshotName(t, 1), ScreenshotName(t, 2),
                                                  ScreenshotName(t, 3), ScreenshotName(t, 4)}));

  // A folder that cannot be made: a file stands in its way.
  WriteFile(dir.path() / "file", "x");
  // Emptied so that a text found afterwards can only come from the call below.
  problem.clear();
  // "file" is a regular file, so no folder can be made beneath it. The failure is told by an empty
  // path, with the reason in problem.
  EXPECT_EQ(WriteScreenshot((dir.path() / "file" / "binora").string(), t, "png", problem), "");
  EXPECT_NE(problem, "");
}

// SaveScreenshot takes no arguments: the folder follows from the environment and the picture from
// the global display. Both are therefore put into a known state before each test and again after
// it.
class SaveScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are copied into strings before the environment is changed, since the pointer from
    // getenv may not outlive a later setenv or unsetenv.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(var)) saved_.emplace_back(var, v);
    // Nothing here creates this home folder, so a successful save has to make the whole chain down
    // to Pictures/binora.
    setenv("HOME", (dir_.path() / "home").c_str(), 1);
    // Without this, the user-dirs.dirs of whoever runs the tests could decide the folder.
    unsetenv("XDG_CONFIG_HOME");
    platform::display.Reset();
  }
  void TearDown() override {
    // Removed first, so that a HOME which was not set before the test is not set after it either.
    // XDG_CONFIG_HOME is already unset by SetUp.
    unsetenv("HOME");
    for (const auto& [var, value] : saved_) setenv(var.c_str(), value.c_str(), 1);
    // The display is global, and the first test points it at a vector that is gone by the time
    // this runs.
    platform::display.Reset();
  }

  ScratchDir dir_;
  // Holds just the variables that were set on entry; one that is missing here stays unset after
  // TearDown.
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SaveScreenshotTest, SavesThePictureAsTheWindowShowsItAndSaysWhere) {
  // The bytes past the visible part keep the value 9, while the visible ones count up modulo 251.
  // As 320 is no multiple of 251, the second row starts at 69 and not at 0, so a shifted or
  // repeated row would show.
  std::vector<std::uint8_t> frame(platform::ScreenBufferBytes, 9);
  for (std::size_t i = 0; i < platform::VisibleBytes; ++i) frame[i] = std::uint8_t(i % 251);
  platform::display.FrameBuffer = frame.data();
  platform::display.Graphics = true;
  // The first component of colour 9 at the top of the six-bit range. It has to come out as 255 in
  // the PNG's palette, at the same index, 27.
  platform::display.Dac[3 * 9] = 63;
  platform::display.Damage.AddAll();  // drawn, not shown yet

  ::testing::internal::CaptureStderr();
  const std::string path = SaveScreenshot();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(path, "");
  EXPECT_EQ(fs::path(path).parent_path(), dir_.path() / "home" / "Pictures" / "binora");
  // The whole of stderr is compared, so any further message would fail here as well.
  EXPECT_EQ(said, "binora: screenshot saved as " + path + "\n");
  const binora::testing::PngFile png = binora::testing::ReadPng(ReadFile(path));
  ASSERT_EQ(png.error, "");
  // 64000 is 320 x 200 at one byte a pixel. Comparing whole vectors also fails if the picture has
  // more samples than that.
  EXPECT_EQ(png.samples, std::vector<std::uint8_t>(frame.begin(), frame.begin() + 64000));
  EXPECT_EQ(png.palette[27], 255);
  // The window has still to show what was drawn.
  EXPECT_FALSE(platform::display.Damage.Empty());

  // The text screen: black.
  platform::display.Graphics = false;
  // The frame buffer and the colour set above are still in place, so the zeros expected below must
  // come from Graphics being false and not from an empty picture.
  platform::display.Damage.AddAll();
  ::testing::internal::CaptureStderr();
  const std::string text = SaveScreenshot();
  ::testing::internal::GetCapturedStderr();
  ASSERT_NE(text, "");
  // Holds whether or not both saves fall in the same second: the name differs by its time or by
  // its suffix.
  EXPECT_NE(text, path);
  const binora::testing::PngFile black = binora::testing::ReadPng(ReadFile(text));
  EXPECT_EQ(black.samples, std::vector<std::uint8_t>(64000, 0));
  EXPECT_EQ(black.palette, std::vector<std::uint8_t>(768, 0));
  EXPECT_EQ(ReadFile(path).empty(), false);
}

TEST_F(SaveScreenshotTest, WithoutAFolderItSaysWhyAndSavesNothing) {
  // SetUp has already unset XDG_CONFIG_HOME, so now neither variable can lead to a folder.
  unsetenv("HOME");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SaveScreenshot(), "");
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match at the very start only, so this tests the prefix
  // and leaves the wording of the reason open.
  EXPECT_EQ(said.rfind("binora: cannot save a screenshot: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
