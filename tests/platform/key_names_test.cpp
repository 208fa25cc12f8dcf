// Every key name a replay script may use, with what the game reads for it: its character, or a 0
// followed by its scan code. The table is the README's, written out here on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/platform.h"
#include "platform/replay/backend.h"
#include "platform/script/script.h"

namespace {

struct Key {
  const char* name;
  int character;  // -1: none, the key reads as 0 and then its scan code
  int scanCode;
};

const Key kKeys[] = {
    {"esc", 27, 0},  {"enter", 13, 0}, {"backspace", 8, 0}, {"tab", 9, 0},     {"space", 32, 0},
    {"up", -1, 72},  {"down", -1, 80}, {"left", -1, 75},    {"right", -1, 77}, {"home", -1, 71},
    {"end", -1, 79}, {"pgup", -1, 73}, {"pgdn", -1, 81},    {"ins", -1, 82},   {"del", -1, 83},
    {"f1", -1, 59},  {"f2", -1, 60},   {"f3", -1, 61},      {"f4", -1, 62},    {"f5", -1, 63},
    {"f6", -1, 64},  {"f7", -1, 65},   {"f8", -1, 66},      {"f9", -1, 67},    {"f10", -1, 68},
};

class KeyNames : public ::testing::Test {
 protected:
  void TearDown() override { platform::InstallBackend(nullptr); }
};

TEST_F(KeyNames, EachNameReadsAsItsCharacterOrAZeroAndItsScanCode) {
  for (const Key& k : kKeys) {
    SCOPED_TRACE(k.name);
    // The key, then an x that shows nothing more came before it.
    auto parsed = platform::script::ParseReplayScript(std::string("0 key ") + k.name + "\n0 key x\n");
    ASSERT_TRUE(std::holds_alternative<platform::script::ReplayScript>(parsed));
    platform::InstallBackend(
        platform::replay::MakeReplayBackend(std::get<platform::script::ReplayScript>(std::move(parsed))));
    if (k.character >= 0) {
      EXPECT_EQ(platform::ReadKey(), k.character);
    } else {
      EXPECT_EQ(platform::ReadKey(), 0);
      EXPECT_EQ(platform::ReadKey(), k.scanCode);
    }
    EXPECT_EQ(platform::ReadKey(), 'x');
  }
}

TEST_F(KeyNames, NamesAreLowerCaseAndOnlyThese) {
  for (const char* line : {"0 key Esc", "0 key F5", "0 key f11", "0 key f0", "0 key pgup2", "0 key enterx"})
    EXPECT_TRUE(
        std::holds_alternative<platform::script::ScriptError>(platform::script::ParseReplayScript(line)))
        << line;
}

}  // namespace
