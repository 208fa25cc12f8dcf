// Fuzz target for the binora-replay script parser: any text must either be refused with the number
// of a line it has, or give a script whose events are in time order, each from a line it has and
// within the screen, the buttons and the time range. Every character a key or type line puts in
// the type-ahead buffer must be one its line spells, through the script's own table of line forms,
// and a shot's name must be a plain file name. A comment line put in front must change nothing but the line
// numbers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/way_out_backend.h"
#include "platform/script/line_forms.h"
#include "platform/script/script.h"

namespace {

using namespace platform::script;
using binora::fuzz::Fault;

int LineCount(std::string_view text) {
  // A last line without its newline is still a line; a final newline opens none.
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

// The text of a line, 1 for the first, without its line end.
std::string_view LineText(std::string_view text, int number) {
  std::size_t start = 0;
  for (int n = 1; n < number; ++n) start = text.find('\n', start) + 1;
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// A key or type line's argument: the rest after the time, the command and the blanks that follow
// it, without the blanks at its end for a key.
std::string_view Argument(std::string_view line, bool typed) {
  for (int word = 0; word < 2; ++word) {
    while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && !Blank(line.front())) line.remove_prefix(1);
  }
  while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
  if (!typed)
    while (!line.empty() && Blank(line.back())) line.remove_suffix(1);
  return line;
}

// The characters typed must be the ones the line spells: the form of the script's table that owns
// the line's argument writes them back as that argument exactly, so a form that reads a word wrong
// (or two words the same) cannot pass. What the recorder writes for them must read back as them.
void CheckTyped(const ScriptEvent& e, std::string_view text) {
  const std::string_view line = LineText(text, e.line);
  std::string_view command = line;
  while (!command.empty() && Blank(command.front())) command.remove_prefix(1);
  command.remove_prefix(std::min(command.find_first_of(" \t"), command.size()));
  while (!command.empty() && Blank(command.front())) command.remove_prefix(1);
  command = command.substr(0, std::min(command.find_first_of(" \t"), command.size()));
  const bool typed = command == "type";
  const std::string_view argument = Argument(line, typed);
  const LineForm* form = FormOf(command, argument);
  if (form == nullptr) Fault("a key from a line of no key form: line " + std::to_string(e.line));
  if (form->spell(TypedText{e.keys, e.place}) != argument)
    Fault("typed characters that " + std::string(form->what) + " does not spell as its line does: line " +
          std::to_string(e.line));
  if (!typed && e.keys.size() != 1 && KeyNameFor(e.keys).empty()) Fault("a key line typed several keys");
  if (const std::string written = KeyScriptText(e.keys, e.place); !written.empty()) {
    auto back = ParseReplayScript("0 key " + written);
    const auto* read = std::get_if<ReplayScript>(&back);
    if (read == nullptr || read->events.size() != 1 || read->events[0].keys != e.keys ||
        read->events[0].place != e.place)
      Fault("a key the recorder writes as '" + written + "' does not read back as itself");
  }
}

void CheckScript(const ReplayScript& script, int lines, std::string_view text) {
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
        CheckTyped(e, text);
        break;
      case EventKind::Shot: {
        const bool raw = e.file.size() > 4 && e.file.ends_with(".raw");
        const bool ppm = e.file.size() > 4 && e.file.ends_with(".ppm");
        const bool png = e.file.size() > 4 && e.file.ends_with(".png");
        if (!(raw && e.format == ShotFormat::Raw) && !(ppm && e.format == ShotFormat::Ppm) &&
            !(png && e.format == ShotFormat::Png))
          Fault("a shot whose name does not give its format");
        if (e.file.find('/') != std::string::npos || e.file.find('\0') != std::string::npos)
          Fault("a shot's name that is not a plain file name");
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
  CheckScript(script, lines, text);
  ReplayScript moved = std::get<ReplayScript>(shifted);
  for (ScriptEvent& e : moved.events) --e.line;
  if (moved.events != script.events || moved.limitMs != script.limitMs || moved.noMouse != script.noMouse ||
      moved.clockHundredths != script.clockHundredths)
    Fault("a comment line in front changed the script");
  return 0;
}
