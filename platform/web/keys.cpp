// Browser keys as the game reads them.
#include "platform/web/keys.h"

#include <array>

#include "platform/cp737.h"

namespace platform::web {

namespace {

struct NamedKey {
  std::string_view Name;  // KeyboardEvent.key
  char Character;         // 0 for a key read as 0 and then its scan code
  char ScanCode;
};

constexpr std::array<NamedKey, 24> NamedKeys = {{
    {"Escape", 27, 0},    {"Enter", 13, 0},     {"Backspace", 8, 0},   {"Tab", 9, 0},     {"ArrowUp", 0, 72},
    {"ArrowDown", 0, 80}, {"ArrowLeft", 0, 75}, {"ArrowRight", 0, 77}, {"Home", 0, 71},   {"End", 0, 79},
    {"PageUp", 0, 73},    {"PageDown", 0, 81},  {"Insert", 0, 82},     {"Delete", 0, 83}, {"F1", 0, 59},
    {"F2", 0, 60},        {"F3", 0, 61},        {"F4", 0, 62},         {"F5", 0, 63},     {"F6", 0, 64},
    {"F7", 0, 65},        {"F8", 0, 66},        {"F9", 0, 67},         {"F10", 0, 68},
}};

}  // namespace

std::string KeyPressCharacters(std::string_view key, bool ctrl, bool alt) {
  // Alt belongs to the browser and the system, as it does to the desktop's window.
  if (alt || key.empty()) return "";
  for (const NamedKey& k : NamedKeys) {
    if (k.Name != key) continue;
    if (k.Character != 0) return std::string(1, k.Character);
    return std::string{'\0', k.ScanCode};
  }
  std::size_t i = 0;
  const char32_t cp = cp737::NextCodePoint(key, i);
  if (i != key.size()) return "";  // a name of a key without a character ("Shift", "Dead")
  // Ctrl with a Latin letter is the control code 1..26, as on the PC keyboard.
  if (ctrl) {
    if (cp >= U'a' && cp <= U'z') return std::string(1, static_cast<char>(cp - U'a' + 1));
    if (cp >= U'A' && cp <= U'Z') return std::string(1, static_cast<char>(cp - U'A' + 1));
    return "";
  }
  const int b = cp737::FromUnicode(cp);
  if (b < 32) return "";
  return std::string(1, static_cast<char>(b));
}

bool IsBreakKey(std::string_view key, bool ctrl) {
  return ctrl && (key == "Pause" || key == "Cancel" || key == "ScrollLock");
}

}  // namespace platform::web
