// The page's keys give the bytes the desktop and the replay give for the same keys.
#include "platform/web/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/script/script.h"

namespace {

using platform::web::IsBreakKey;
using platform::web::KeyPressCharacters;

struct KeyCase {
  const char* key;  // KeyboardEvent.key
  bool ctrl;
  bool alt;
  // A std::string rather than a char pointer, because the arrow and function keys start with a
  // zero byte and the length has to be kept. Empty means that the press gives the game nothing.
  std::string bytes;
};

TEST(WebKeys, KeysGiveTheirCharactersOrZeroAndScanCode) {
  // The two-byte results pass their length, 2, to the constructor: without it the text would end
  // at the leading zero and ArrowUp would expect an empty string, the same as an ignored key.
  const KeyCase cases[] = {
      {"Escape", false, false, "\x1b"},
      {"Enter", false, false, "\r"},
      {"Backspace", false, false, "\b"},
      {" ", false, false, " "},
      {"ArrowUp", false, false, std::string("\0\x48", 2)},
      {"PageDown", false, false, std::string("\0\x51", 2)},
      {"Delete", false, false, std::string("\0\x53", 2)},
      {"F1", false, false, std::string("\0\x3b", 2)},
      {"F10", false, false, std::string("\0\x44", 2)},
      {"P", false, false, "P"},
      {"9", false, false, "9"},
      // Greek layout letters, with and without the accent of a dead key before them.
      {"α", false, false, "\x98"},
      {"Ω", false, false, "\x97"},
      {"ά", false, false, "\xe1"},
      {"ς", false, false, "\xaa"},
      // Ctrl and a letter is its control code, whatever the case.
      {"c", true, false, "\x03"},
      {"Z", true, false, "\x1a"},
      // Keys the game never sees.
      {"1", true, false, ""},
      {"a", false, true, ""},
      {"Shift", false, false, ""},
      {"Dead", false, false, ""},
      {"F11", false, false, ""},
      {"€", false, false, ""},
      {"", false, false, ""},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeyPressCharacters(c.key, c.ctrl, c.alt), c.bytes)
        << c.key << " ctrl " << c.ctrl << " alt " << c.alt;
}

TEST(WebKeys, NamedKeysReadAsTheReplaysKeyNames) {
  const std::pair<const char*, const char*> names[] = {
      {"esc", "Escape"},     {"enter", "Enter"},    {"backspace", "Backspace"},
      {"tab", "Tab"},        {"space", " "},        {"up", "ArrowUp"},
      {"down", "ArrowDown"}, {"left", "ArrowLeft"}, {"right", "ArrowRight"},
      {"home", "Home"},      {"end", "End"},        {"pgup", "PageUp"},
      {"pgdn", "PageDown"},  {"ins", "Insert"},     {"del", "Delete"},
      {"f1", "F1"},          {"f2", "F2"},          {"f3", "F3"},
      {"f4", "F4"},          {"f5", "F5"},          {"f6", "F6"},
      {"f7", "F7"},          {"f8", "F8"},          {"f9", "F9"},
      {"f10", "F10"},
  };
  for (const auto& [replayName, domKey] : names) {
    auto parsed = platform::script::ParseReplayScript(std::string("0 key ") + replayName + "\n");
    const auto* script = std::get_if<platform::script::ReplayScript>(&parsed);
    ASSERT_NE(script, nullptr) << replayName;
    ASSERT_EQ(script->Events.size(), 1u);
    EXPECT_EQ(KeyPressCharacters(domKey, false, false), script->Events[0].Keys) << domKey;
  }
}

TEST(WebKeys, CtrlWithPauseIsABreak) {
  EXPECT_TRUE(IsBreakKey("Pause", true));
  EXPECT_TRUE(IsBreakKey("Cancel", true));
  EXPECT_FALSE(IsBreakKey("Pause", false));
  // Ctrl+C stays an ordinary key press, giving the byte 3 expected in the first test's table.
  EXPECT_FALSE(IsBreakKey("c", true));
}

}  // namespace
