// The replay script's reader: one event per line, TIME_MS COMMAND ARGS.
#include <algorithm>
#include <optional>

#include "platform/script/line_forms.h"
#include "platform/script/script.h"
#include "platform/script/text.h"

namespace platform::script {

namespace {

constexpr std::uint64_t ClickHoldMs = 50;

struct Line {
  std::string_view Unread;  // what is still to be read

  // The next blank-separated word, or "" at the end of the line.
  std::string_view Word() {
    std::size_t i = 0;
    while (i < Unread.size() && IsBlank(Unread[i])) ++i;
    std::size_t j = i;
    while (j < Unread.size() && !IsBlank(Unread[j])) ++j;
    std::string_view w = Unread.substr(i, j - i);
    Unread.remove_prefix(j);
    return w;
  }
  // Everything after the blanks that follow the previous word.
  std::string_view Rest() {
    std::size_t i = 0;
    while (i < Unread.size() && IsBlank(Unread[i])) ++i;
    std::string_view r = Unread.substr(i);
    Unread = {};
    return r;
  }
  bool AtEnd() const { return std::all_of(Unread.begin(), Unread.end(), IsBlank); }
};

std::optional<std::uint64_t> Number(std::string_view w, std::uint64_t max) {
  if (w.empty() || w.size() > 13) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + std::uint64_t(c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

// "HH:MM:SS" in hundredths since midnight, or nothing.
std::optional<std::uint32_t> ClockTime(std::string_view w) {
  auto two = [&w](std::size_t at, int max) -> int {
    char a = w[at], b = w[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    int v = (a - '0') * 10 + (b - '0');
    return v > max ? -1 : v;
  };
  int h = -1, m = -1, s = -1;
  if (w.size() == 8 && w[2] == ':' && w[5] == ':') {
    h = two(0, 23);
    m = two(3, 59);
    s = two(6, 59);
  }
  if (h < 0 || m < 0 || s < 0) return std::nullopt;
  return std::uint32_t(((h * 60 + m) * 60 + s) * 100);
}

// A shot goes into the shot folder under a plain file name: no folder of its own, so that a
// shared script cannot write anywhere else.
bool PlainFileName(std::string_view name) {
  return name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The picture format a shot's name asks for, by its extension.
std::optional<ShotFormat> ShotFormatOf(std::string_view file) {
  auto endsWith = [file](std::string_view ext) {
    return file.size() > ext.size() && file.substr(file.size() - ext.size()) == ext;
  };
  if (endsWith(".ppm")) return ShotFormat::Ppm;
  if (endsWith(".raw")) return ShotFormat::Raw;
  if (endsWith(".png")) return ShotFormat::Png;
  return std::nullopt;
}

bool IsSetting(std::string_view command) {
  return command == "clock" || command == "nomouse" || command == "limit" || command == "language";
}

using Outcome = FormReading::Outcome;
using Failure = std::optional<std::string>;  // why a line is refused; nothing when it is read

class Parser {
 public:
  std::variant<ReplayScript, ScriptError> Run(std::string_view text) {
    int number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      ++number;
      std::size_t end = std::min(text.find('\n', pos), text.size());
      std::string_view raw = text.substr(pos, end - pos);
      pos = end + 1;
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      if (Failure failure = ParseLine(number, raw)) return ScriptError{number, std::move(*failure)};
    }
    // Only the up of a click can fall behind a later line; a stable sort keeps it before the
    // lines of its own time.
    std::stable_sort(script_.Events.begin(), script_.Events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.TimeMs < b.TimeMs; });
    return script_;
  }

 private:
  Failure ParseLine(int number, std::string_view raw) {
    Line line{raw};
    if (line.AtEnd()) return std::nullopt;
    {
      Line peek = line;
      std::string_view first = peek.Word();
      if (first.front() == '#') return std::nullopt;
    }
    std::string_view timeWord = line.Word();
    auto time = Number(timeWord, MaxTimeMs);
    if (!time) return "expected a time in milliseconds, found '" + Shown(timeWord) + "'";
    if (*time < lastTime_)
      return "time goes backwards (" + std::to_string(*time) + " after " + std::to_string(lastTime_) + ")";
    lastTime_ = *time;

    std::string_view command = line.Word();
    if (command.empty()) return "expected a command after the time";
    if (IsSetting(command)) return ParseSetting(*time, command, line);
    anyEvent_ = true;
    ScriptEvent e;
    e.TimeMs = *time;
    e.Line = number;
    if (command == "move" || command == "click" || command == "rclick") return ParsePointer(e, command, line);
    if (command == "down" || command == "up") return ParseButton(e, command, line);
    if (command == "key" || command == "type") return ParseKeys(e, command, line);
    if (command == "break" || command == "close") {
      if (!line.AtEnd()) return "unexpected text after '" + std::string(command) + "'";
      e.Kind = command == "break" ? EventKind::Break : EventKind::Close;
      Add(e);
      return std::nullopt;
    }
    if (command == "shot") return ParseShot(e, line);
    return "unknown command '" + Shown(command) + "'";
  }

  // The settings at time 0, each given once, before every event.
  Failure ParseSetting(std::uint64_t time, std::string_view command, Line& line) {
    const std::string name(command);
    if (time != 0) return "the setting '" + name + "' must be at time 0";
    if (anyEvent_) return "the setting '" + name + "' must come before every event";
    Failure failure;
    if (command == "clock") {
      failure = ParseClock(line);
    } else if (command == "language") {
      if (languageSet_) return "language is set twice";
      std::string_view w = line.Word();
      auto language = LanguageFromCode(w);
      if (!language) return "expected language en or el, found '" + std::string(w) + "'";
      script_.Spoken = *language;
      languageSet_ = true;
    } else if (command == "nomouse") {
      if (script_.NoMouse) return "nomouse is given twice";
      script_.NoMouse = true;
    } else {
      failure = ParseLimit(line);
    }
    if (failure) return failure;
    if (!line.AtEnd()) return "unexpected text after '" + name + "'";
    return std::nullopt;
  }

  Failure ParseClock(Line& line) {
    if (clockSet_) return "clock is set twice";
    std::string_view w = line.Word();
    auto hundredths = ClockTime(w);
    if (!hundredths) return "expected clock HH:MM:SS, found '" + Shown(w) + "'";
    script_.ClockHundredths = *hundredths;
    clockSet_ = true;
    return std::nullopt;
  }

  Failure ParseLimit(Line& line) {
    if (limitSet_) return "limit is set twice";
    std::string_view w = line.Word();
    auto ms = Number(w, MaxTimeMs);
    if (!ms || *ms == 0) return "expected limit MS (1 or more), found '" + Shown(w) + "'";
    script_.LimitMs = *ms;
    limitSet_ = true;
    return std::nullopt;
  }

  // move, click and rclick X Y: a click is its move, the press and the release ClickHoldMs later.
  Failure ParsePointer(ScriptEvent e, std::string_view command, Line& line) {
    std::string_view xw = line.Word(), yw = line.Word();
    auto x = Number(xw, ScreenWidth - 1), y = Number(yw, ScreenHeight - 1);
    if (!x || !y)
      return "expected " + std::string(command) + " X Y with X 0..319 and Y 0..199, found '" + Shown(xw) +
             (yw.empty() ? "" : " ") + Shown(yw) + "'";
    if (!line.AtEnd()) return "unexpected text after '" + std::string(command) + " X Y'";
    e.Kind = EventKind::Move;
    e.X = std::uint16_t(*x);
    e.Y = std::uint16_t(*y);
    Add(e);
    if (command == "move") return std::nullopt;
    ScriptEvent press = e;
    press.X = press.Y = 0;
    press.Kind = EventKind::Down;
    press.Button = command == "click" ? ButtonLeft : ButtonRight;
    Add(press);
    press.Kind = EventKind::Up;
    press.TimeMs += ClickHoldMs;
    Add(press);
    return std::nullopt;
  }

  Failure ParseButton(ScriptEvent e, std::string_view command, Line& line) {
    std::string_view b = line.Word();
    e.Kind = command == "down" ? EventKind::Down : EventKind::Up;
    e.Button = b == "left" ? ButtonLeft : b == "right" ? ButtonRight : b == "middle" ? ButtonMiddle : 0;
    if (e.Button == 0) return "expected left, right or middle, found '" + Shown(b) + "'";
    if (!line.AtEnd()) return "unexpected text after '" + std::string(command) + " " + std::string(b) + "'";
    Add(e);
    return std::nullopt;
  }

  // key K (one key, in one of the forms of LineForms) and type TEXT (the rest of the line).
  Failure ParseKeys(ScriptEvent e, std::string_view command, Line& line) {
    std::string_view word;
    if (command == "key") {
      word = line.Word();
      if (word.empty()) return "expected a key after 'key'";
      if (!line.AtEnd()) return "expected one key (use 'type' for text)";
    } else {
      word = line.Rest();
      if (word.empty()) return "expected text after 'type'";
    }
    // No key types a NUL, and no text holds one: a NUL byte is a fault of the script.
    if (word.find('\0') != std::string_view::npos)
      return "a NUL byte is no key and no text, found '" + Shown(word) + "'";
    FormReading reading = ReadForm(command, word).second;
    if (reading.Result == Outcome::Refused) return reading.Error;
    e.Kind = EventKind::Key;
    e.Keys = std::move(reading.Typed.Keys);
    e.Place = reading.Typed.Place;
    Add(e);
    return std::nullopt;
  }

  Failure ParseShot(ScriptEvent e, Line& line) {
    std::string_view file = line.Word();
    if (!line.AtEnd()) return "expected one file name after 'shot'";
    if (!PlainFileName(file))
      return "a shot's FILE is a plain file name, without '/' or '..', found '" + Shown(file) + "'";
    const std::optional<ShotFormat> format = ShotFormatOf(file);
    if (!format) return "expected shot FILE.ppm, FILE.raw or FILE.png, found '" + Shown(file) + "'";
    e.Format = *format;
    e.Kind = EventKind::Shot;
    e.File = std::string(file);
    Add(e);
    return std::nullopt;
  }

  void Add(const ScriptEvent& e) { script_.Events.push_back(e); }

  ReplayScript script_;
  std::uint64_t lastTime_ = 0;
  bool anyEvent_ = false, clockSet_ = false, limitSet_ = false, languageSet_ = false;
};

}  // namespace

std::variant<ReplayScript, ScriptError> ParseReplayScript(std::string_view text) {
  return Parser().Run(text);
}

}  // namespace platform::script
