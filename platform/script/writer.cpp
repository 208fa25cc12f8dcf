// The lines of a recorded game, written as the reader reads them.
#include "platform/script/writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/mouse_driver.h"
#include "platform/script/line_forms.h"

namespace platform::script {

namespace {

std::string_view ButtonWord(std::uint16_t button) {
  return button == ButtonLeft ? "left" : button == ButtonRight ? "right" : "middle";
}

}  // namespace

std::string ClockLine(std::uint32_t hundredths) {
  const std::uint32_t s = hundredths / 100;
  char line[32];
  std::snprintf(line, sizeof line, "0 clock %02u:%02u:%02u\n", s / 3600 % 24, s / 60 % 60, s % 60);
  return line;
}

std::string LimitLine(std::uint64_t ms) {
  char line[40];
  std::snprintf(line, sizeof line, "0 limit %0*llu\n", LimitDigits,
                static_cast<unsigned long long>(std::min(ms, MaxTimeMs)));
  return line;
}

std::vector<std::string> SplitKeys(std::string_view characters) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::size_t n = characters[i] == '\0' && i + 1 < characters.size() ? 2 : 1;
    keys.emplace_back(characters.substr(i, n));
    i += n - 1;
  }
  return keys;
}

std::string EventLine(const ScriptEvent& e) {
  std::string line = std::to_string(e.TimeMs) + " ";
  switch (e.Kind) {
    case EventKind::Move:
      line += "move " + std::to_string(e.X) + " " + std::to_string(e.Y);
      break;
    case EventKind::Down:
      line += "down " + std::string(ButtonWord(e.Button));
      break;
    case EventKind::Up:
      line += "up " + std::string(ButtonWord(e.Button));
      break;
    case EventKind::Key:
      line += "key " + KeyScriptText(e.Keys, e.Place);
      break;
    case EventKind::Break:
      line += "break";
      break;
    case EventKind::Close:
      line += "close";
      break;
    case EventKind::Shot:
      line += "shot " + e.File;
      break;
  }
  return line + "\n";
}

}  // namespace platform::script
