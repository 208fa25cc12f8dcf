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
  const std::string_view line = LineText(text, e.Line);
  std::string_view command = line;
  while (!command.empty() && Blank(command.front())) command.remove_prefix(1);
  command.remove_prefix(std::min(command.find_first_of(" \t"), command.size()));
  while (!command.empty() && Blank(command.front())) command.remove_prefix(1);
  command = command.substr(0, std::min(command.find_first_of(" \t"), command.size()));
  const bool typed = command == "type";
  const std::string_view argument = Argument(line, typed);
  const LineForm* form = FormOf(command, argument);
  if (form == nullptr) Fault("a key from a line of no key form: line " + std::to_string(e.Line));
  if (form->Spell(TypedText{e.Keys, e.Place}) != argument)
    Fault("typed characters that " + std::string(form->What) + " does not spell as its line does: line " +
          std::to_string(e.Line));
  if (!typed && e.Keys.size() != 1 && KeyNameFor(e.Keys).empty()) Fault("a key line typed several keys");
  if (const std::string written = KeyScriptText(e.Keys, e.Place); !written.empty()) {
    auto back = ParseReplayScript("0 key " + written);
    const auto* read = std::get_if<ReplayScript>(&back);
    if (read == nullptr || read->Events.size() != 1 || read->Events[0].Keys != e.Keys ||
        read->Events[0].Place != e.Place)
      Fault("a key the recorder writes as '" + written + "' does not read back as itself");
  }
}

void CheckScript(const ReplayScript& script, int lines, std::string_view text) {
  if (script.LimitMs == 0 || script.LimitMs > MaxTimeMs) Fault("a limit outside 1 ms .. the largest time");
  if (script.ClockHundredths >= 24u * 3600u * 100u) Fault("a clock past midnight");
  std::uint64_t last = 0;
  for (const ScriptEvent& e : script.Events) {
    if (e.Line < 1 || e.Line > lines) Fault("an event from line " + std::to_string(e.Line));
    if (e.TimeMs < last) Fault("events out of time order");
    last = e.TimeMs;
    // A click's up comes 50 ms after its line's time.
    if (e.TimeMs > MaxTimeMs + 50) Fault("an event past the largest time");
    switch (e.Kind) {
      case EventKind::Move:
        if (e.X > 319 || e.Y > 199) Fault("a move off the screen");
        break;
      case EventKind::Down:
      case EventKind::Up:
        if (e.Button != platform::ButtonLeft && e.Button != platform::ButtonRight &&
            e.Button != platform::ButtonMiddle)
          Fault("a press of no single button");
        break;
      case EventKind::Key:
        if (e.Keys.empty()) Fault("a key event without keys");
        CheckTyped(e, text);
        break;
      case EventKind::Shot: {
        const bool raw = e.File.size() > 4 && e.File.ends_with(".raw");
        const bool ppm = e.File.size() > 4 && e.File.ends_with(".ppm");
        const bool png = e.File.size() > 4 && e.File.ends_with(".png");
        if (!(raw && e.Format == ShotFormat::Raw) && !(ppm && e.Format == ShotFormat::Ppm) &&
            !(png && e.Format == ShotFormat::Png))
          Fault("a shot whose name does not give its format");
        if (e.File.find('/') != std::string::npos || e.File.find('\0') != std::string::npos)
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
    if (error->Line < 1 || error->Line > lines) Fault("an error on line " + std::to_string(error->Line));
    if (error->Message.empty()) Fault("an error without a message");
    const auto& moved = std::get<ScriptError>(shifted);
    if (moved.Line != error->Line + 1 || moved.Message != error->Message)
      Fault("a comment line in front changed the error");
    return 0;
  }
  ReplayScript script = std::get<ReplayScript>(parsed);
  CheckScript(script, lines, text);
  ReplayScript moved = std::get<ReplayScript>(shifted);
  for (ScriptEvent& e : moved.Events) --e.Line;
  if (moved.Events != script.Events || moved.LimitMs != script.LimitMs || moved.NoMouse != script.NoMouse ||
      moved.ClockHundredths != script.ClockHundredths)
    Fault("a comment line in front changed the script");
  return 0;
}
