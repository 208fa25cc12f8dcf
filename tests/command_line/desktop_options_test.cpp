// The desktop's window opens as the command line asks: its size from --scale and the aspect, and
// the full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/backend.h"
#include "platform/desktop/command_line.h"

// The display libraries SDL loads and unloads keep allocations a leak check can no longer name.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// The one window the backend opened: SDL numbers windows from 1 in each program.
SDL_Window* OnlyWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

TEST(DesktopOptions, TheWindowOpensAtTheScaleAspectAndScreenAsked) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const struct {
    std::optional<int> scale;
    std::optional<bool> aspect;
    std::optional<bool> fullscreen;
    int width, height;
  } cases[] = {
      {2, {}, {}, 640, 480},
      {4, true, false, 1280, 960},
      {3, false, {}, 960, 600},
      {1, false, true, 320, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    platform::desktop::DesktopOptions options;
    options.Scale = c.scale;
    options.Aspect = c.aspect;
    options.Fullscreen = c.fullscreen;
    auto backend = platform::desktop::MakeSdlBackend(options);
    SDL_Window* window = OnlyWindow();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (!c.fullscreen.value_or(false)) {
      EXPECT_EQ(w, c.width);
      EXPECT_EQ(h, c.height);
    }
    EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
              c.fullscreen.value_or(false));
    backend->Shutdown({});
  }
}

// A window size in binora.conf that no display has, or larger than this one, opens a window that
// fits the display; the value out of range is told and falls back to the default size.
TEST(DesktopOptions, AWindowFromTheSettingsIsFittedToTheDisplay) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string pattern = (std::filesystem::temp_directory_path() / "binora-options-XXXXXX").string();
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string config = folder.data();
  // Removed however the test ends, and the settings of no one else read meanwhile.
  struct Cleanup {
    std::string config;
    ~Cleanup() {
      std::filesystem::remove_all(config);
      setenv("XDG_CONFIG_HOME", "/dev/null/no-settings", 1);
    }
  } cleanup{config};
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::filesystem::create_directories(config + "/binora");
  for (const char* window : {"99999x99999", "16000x12000"}) {
    SCOPED_TRACE(window);
    std::ofstream(config + "/binora/binora.conf") << "window = " << window << "\n";
    testing::internal::CaptureStderr();
    auto backend = platform::desktop::MakeSdlBackend({});
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_Window* window_ = OnlyWindow();
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_LE(w, usable.w);
    EXPECT_LE(h, usable.h);
    EXPECT_GE(w, 320);
    EXPECT_GE(h, 240);
    EXPECT_EQ(err.find("the value of window cannot be taken") != std::string::npos, window[0] == '9') << err;
    backend->Shutdown({});
  }
}

}  // namespace
