// Fuzz target for the binora-replay script parser: any text must either be refused with the number
// of a line it has, or give a script whose events are in time order, each from a line it has and
// within the screen, the buttons and the time range. A comment line put in front must change
// nothing but the line numbers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/way_out_backend.h"
#include "platform/replay/script.h"

namespace {

using namespace platform::replay;
using binora::fuzz::Fault;

int LineCount(std::string_view text) {
  // A last line without its newline is still a line; a final newline opens none.
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

void CheckScript(const ReplayScript& script, int lines) {
  if (script.limitMs == 0 || script.limitMs > MaxTimeMs) Fault("a limit outside 1 ms .. the largest time");
  if (script.clockHundredths >= 24u * 3600u * 100u) Fault("a clock past midnight");
  std::uint64_t last = 0;
  for (const ScriptEvent& e : script.events) {
    if (e.line < 1 || e.line > lines) Fault("an event from line " + std::to_string(e.line));
    if (e.timeMs < last) Fault("events out of time order");
    last = e.timeMs;
    // A click's up comes 50 ms after its line's time.
    if (e.timeMs > MaxTimeMs + 50) Fault("an event past the largest time");
    switch (e.kind) {
      case EventKind::Move:
        if (e.x > 319 || e.y > 199) Fault("a move off the screen");
        break;
      case EventKind::Down:
      case EventKind::Up:
        if (e.button != platform::ButtonLeft && e.button != platform::ButtonRight &&
            e.button != platform::ButtonMiddle)
          Fault("a press of no single button");
        break;
      case EventKind::Key:
        if (e.keys.empty()) Fault("a key event without keys");
        break;
      case EventKind::Shot: {
        const bool raw = e.file.size() > 4 && e.file.ends_with(".raw");
        const bool ppm = e.file.size() > 4 && e.file.ends_with(".ppm");
        if (!(raw && e.format == ShotFormat::Raw) && !(ppm && e.format == ShotFormat::Ppm))
          Fault("a shot whose name does not give its format");
        break;
      }
      case EventKind::Break:
      case EventKind::Close:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = LineCount(text);
  auto parsed = ParseReplayScript(text);
  auto shifted = ParseReplayScript("# a comment in front\n" + std::string(text));
  if (parsed.index() != shifted.index()) Fault("a comment line in front changed the verdict");

  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    if (error->line < 1 || error->line > lines) Fault("an error on line " + std::to_string(error->line));
    if (error->message.empty()) Fault("an error without a message");
    const auto& moved = std::get<ScriptError>(shifted);
    if (moved.line != error->line + 1 || moved.message != error->message)
      Fault("a comment line in front changed the error");
    return 0;
  }
  ReplayScript script = std::get<ReplayScript>(parsed);
  CheckScript(script, lines);
  ReplayScript moved = std::get<ReplayScript>(shifted);
  for (ScriptEvent& e : moved.events) --e.line;
  if (moved.events != script.events || moved.limitMs != script.limitMs || moved.noMouse != script.noMouse ||
      moved.clockHundredths != script.clockHundredths)
    Fault("a comment line in front changed the script");
  return 0;
}
