// In-process set-up for the high-score tests: a scratch directory as the current one, keys from a
// replay script, a font whose glyphs are solid cells, and score files built from tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/file_io.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/platform.h"
#include "platform/replay/backend.h"
#include "scores/high_score_file.h"
#include "scores/reset.h"
#include "services/images.h"
#include "services/input.h"
#include "tests/support/forwarding_backend.h"
#include "tests/support/replay_harness.h"
#include "tests/support/screen_checks.h"

namespace binora::test {

inline std::string EncodeTable(const HighScoreTable& table) {
  std::string bytes;
  for (const auto& e : table) bytes += EncodeHighScoreEntry(e);
  return bytes;
}

// Ten entries named A..J with the given points.
inline HighScoreTable Named(std::initializer_list<std::int32_t> points) {
  HighScoreTable t;
  char name = 'A';
  for (std::int32_t p : points) t.push_back({GameText(1, name++), p});
  return t;
}

using ::binora::testing::AllAre;
using ::binora::testing::At;

// Set inside a death test's statement: the program may end there.
inline bool g_wayOutExpected = false;

// Each change of the text-input hint as the backend was told of it (on, off), and whether the hint
// was on at each key the game read.
inline std::vector<bool> g_textInputChanges, g_textInputAtRead;

// The replay backend, except that a way out of the program that no test expects ends the test
// program with a failure instead of its exit code (FatalLoadError's 0 would look like a pass).
class GuardedBackend final : public ::binora::testing::ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;
  void TextInputChanged() override {
    g_textInputChanges.push_back(platform::textInput.Active);
    ForwardingBackend::TextInputChanged();
  }
  void TakeInput(platform::KeyCall call) override {
    if (call == platform::KeyCall::Read) g_textInputAtRead.push_back(platform::textInput.Active);
    ForwardingBackend::TakeInput(call);
  }
  void Shutdown() override {
    ForwardingBackend::Shutdown();
    if (!g_wayOutExpected) {
      std::fputs("test: the program ended where no test expected it\n", stderr);
      std::fflush(stderr);
      std::_Exit(99);
    }
  }
};

// A statement that must end the program, for EXPECT_EXIT.
#define WAY_OUT(statement)                   \
  do {                                       \
    ::binora::test::g_wayOutExpected = true; \
    statement;                               \
  } while (false)

class ScoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    ResetScores();
    platform::files::fileCalls = platform::files::SystemFileCalls();
    input.LastKey = KeySpace;
    platform::mouseDriver.Reset();
    images.SaveArea.assign(SaveAreaBytes, 0);
    // Every glyph but the space inks all 64 pixels, so a text shows as solid cells.
    font.Table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
    font.Table->fill(1);
    std::fill(font.Table->begin(), font.Table->begin() + GlyphBytes, 0);
    Script("");
  }
  void TearDown() override {
    ResetScores();
    platform::files::fileCalls = platform::files::SystemFileCalls();
    platform::InstallBackend(nullptr);
    std::filesystem::current_path(previousDir_);
  }

  // Input for the code under test: a replay script (times in virtual ms).
  void Script(const std::string& text) {
    g_textInputChanges.clear();
    g_textInputAtRead.clear();
    auto parsed = platform::script::ParseReplayScript("0 limit 60000\n" + text);
    ASSERT_TRUE(std::holds_alternative<platform::script::ReplayScript>(parsed)) << text;
    platform::InstallBackend(std::make_unique<GuardedBackend>(
        platform::replay::MakeReplayBackend(std::get<platform::script::ReplayScript>(std::move(parsed)))));
  }

  void WriteScore(const std::string& bytes) const { dir_.Write(ScoreFileName, bytes); }
  std::string ReadScore() const { return dir_.Read(ScoreFileName); }
  bool Exists(const char* name) const { return std::filesystem::exists(dir_ / name); }
  // No temporary of a rewrite ("score.PID.N.new") is left in the folder.
  bool NoTemporaries() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".new") return false;
    return true;
  }

  testing::ScratchDir dir_;

 private:
  std::filesystem::path previousDir_;
};

}  // namespace binora::test
