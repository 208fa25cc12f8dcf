// The replay script parser: one event per line, TIME_MS COMMAND ARGS.
#include "platform/replay/script.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/cp737.h"

namespace platform::replay {

namespace {

// Turns the text of a replay script into settings and time-ordered events, or into an error that
// names the first bad line. Parser::Run cuts the text into lines and ParseLine reads each through
// a Line cursor, handing the words to Number, Characters or the key table. Settings go straight
// into the script, while the other commands append events through Add. A click also appends a
// release later than its own line, so the events are sorted at the end. The key table serves the
// way back too, where KeyNameFor and KeyScriptText write typed characters as words for the key
// command.
constexpr std::uint64_t ClickHoldMs = 50;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A cursor over one line: Word and Rest take text off the front of rest. It holds only a view, so
// a copy can look ahead while the original stays where it was.
struct Line {
  std::string_view rest;  // what is still to be read

  // The next blank-separated word, or "" at the end of the line.
  std::string_view Word() {
    std::size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsBlank(rest[j])) ++j;
    std::string_view w = rest.substr(i, j - i);
    // The blank after the word stays in rest; the next Word, Rest or AtEnd skips it.
    rest.remove_prefix(j);
    return w;
  }
  // Everything after the blanks that follow the previous word.
  std::string_view Rest() {
    std::size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    // Only the leading blanks go. Blanks inside the text and at its end are kept, so 'type' types
    // those as well.
    std::string_view r = rest.substr(i);
    rest = {};
    return r;
  }
  bool AtEnd() const { return std::all_of(rest.begin(), rest.end(), IsBlank); }
};

// Reads digits only, without a sign, and gives nothing for a value above max. The limit of 13
// digits keeps v below 10^13, so it cannot wrap around before it is compared with max. Leading
// zeros count towards the 13.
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

// One named key. With character 0 the key types two bytes, 0 and then scanCode; otherwise it types
// character alone and scanCode is not used.
struct KeyName {
  std::string_view name;
  std::uint8_t character;  // 0 for a key that has none
  std::uint8_t scanCode;
};
constexpr std::array<KeyName, 25> kKeyNames = {{
    {"esc", 27, 0}, {"enter", 13, 0}, {"backspace", 8, 0}, {"tab", 9, 0},    {"space", 32, 0},
    {"up", 0, 72},  {"down", 0, 80},  {"left", 0, 75},     {"right", 0, 77}, {"home", 0, 71},
    {"end", 0, 79}, {"pgup", 0, 73},  {"pgdn", 0, 81},     {"ins", 0, 82},   {"del", 0, 83},
    {"f1", 0, 59},  {"f2", 0, 60},    {"f3", 0, 61},       {"f4", 0, 62},    {"f5", 0, 63},
    {"f6", 0, 64},  {"f7", 0, 65},    {"f8", 0, 66},       {"f9", 0, 67},    {"f10", 0, 68},
}};

// The characters that travel with a key place (platform::TypedKey): ASCII signs, not letters.
bool PlacedSign(std::uint8_t c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Digits count as signs here; the blank, control characters and everything from 127 up do not.
  return c > ' ' && c < 127 && !letter;
}

// The bytes of a sequence in hex, "C0 AF", for a message about them.
std::string HexBytes(std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  // Taken as unsigned, since a negative char would give a negative index into digits.
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex.push_back(' ');
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  return hex;
}

// The longest part of a bad word an error message shows, in characters.
constexpr std::size_t ShownCharactersMax = 60;

std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i);

// A word of the script as an error message shows it: what a terminal would act on instead of
// showing (control bytes, C1 controls, bytes that are no UTF-8) as \xHH, and no more than its
// first 60 characters, then "..." when it goes on.
std::string Shown(std::string_view word) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < word.size();) {
    if (characters == ShownCharactersMax) return shown + "...";
    const std::size_t start = i;
    const std::optional<char32_t> cp = NextCharacter(word, i);
    if (cp && *cp >= 0x20 && *cp != 0x7F && (*cp < 0x80 || *cp > 0x9F)) {
      shown += word.substr(start, i - start);
    } else {
      for (std::size_t k = start; k < i; ++k) {
        const auto b = static_cast<unsigned char>(word[k]);
        shown += {'\\', 'x', digits[b >> 4], digits[b & 15]};
      }
    }
    ++characters;
  }
  return shown;
}

// One UTF-8 character at text[i] in its shortest form: the code point, or nothing for a stray
// continuation byte, a cut-off sequence, an overlong form (C0 AF for "/"), a surrogate (ED A0 80)
// or a value past U+10FFFF. Either way i ends past the bytes looked at: the lead byte and the
// continuation bytes that follow it, up to the length the lead byte announces.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i) {
  // The caller must pass i < text.size(). At least this one byte is always consumed, which is what
  // lets the loop in Characters come to an end.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  // C0, C1 and F5..F7 get a full length although they are refused below, so that their
  // continuation bytes are consumed and shown in the message with them. A stray continuation byte
  // or F8..FF counts as one byte.
  const std::size_t length = lead >= 0xC0 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF7 ? 4
                                                            : 1;
  // The range of the second byte: only it can tell an overlong form, a surrogate or a value past
  // U+10FFFF from a sound one.
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  const bool leadSound =
      (lead >= 0xC2 && lead <= 0xDF) || (lead >= 0xE0 && lead <= 0xEF) || (lead >= 0xF0 && lead <= 0xF4);
  bool sound = leadSound;
  // Keeps the payload bits of the lead byte: the mask is 1F, 0F or 07 for lengths 2, 3 and 4. For
  // CE B1, CE gives 0E, and 0E << 6 | 31 is U+03B1.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (i >= text.size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[i]);
    // The byte is left unconsumed, so the reported sequence stops before it.
    if ((c & 0xC0) != 0x80) return std::nullopt;
    ++i;
    // Noted rather than returned at once, so that the rest of the sequence is consumed too: E0 80
    // 80 is reported whole, not as E0 80.
    if (k == 1 && (c < low || c > high)) sound = false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (!sound) return std::nullopt;
  return cp;
}

// UTF-8 text as code page 737 characters, or the reason it cannot be typed.
std::variant<std::string, std::string> Characters(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> cp = NextCharacter(text, i);
    if (!cp)
      return std::variant<std::string, std::string>(
          std::in_place_index<1>, "text is not UTF-8: " + HexBytes(text.substr(start, i - start)));
    const int b = cp737::FromUnicode(*cp);
    if (b < 0)
      return std::variant<std::string, std::string>(
          std::in_place_index<1>, "'" + Shown(text.substr(start, i - start)) + "' has no code page 737 key");
    out.push_back(static_cast<char>(b));
  }
  return std::variant<std::string, std::string>(std::in_place_index<0>, out);
}

// A shot goes into the shot folder under a plain file name: no folder of its own, so that a
// shared script cannot write anywhere else.
bool PlainFileName(std::string_view name) {
  return name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

using Outcome = FormReading::Outcome;

FormReading Read(std::string keys, std::uint8_t place = 0) {
  return {Outcome::Read, TypedText{std::move(keys), place}, {}};
}
FormReading Refuse(std::string error) { return {Outcome::Refused, {}, std::move(error)}; }

// One character of a key's word, or why the word is no one character.
FormReading OneCharacter(std::string_view text, std::string_view word) {
  auto chars = Characters(text);
  if (chars.index() == 1) return Refuse(std::get<1>(chars));
  if (std::get<0>(chars).size() != 1) return Refuse("unknown key '" + Shown(word) + "'");
  return Read(std::get<0>(chars));
}

bool OneOf(const TypedText& t, std::uint8_t place) { return t.keys.size() == 1 && t.place == place; }

// A key name: "esc", "up", "f10".
FormReading ReadKeyName(std::string_view word) {
  auto named =
      std::find_if(kKeyNames.begin(), kKeyNames.end(), [word](const KeyName& n) { return n.name == word; });
  if (named == kKeyNames.end()) return {};
  std::string keys(1, static_cast<char>(named->character));
  if (named->character == 0) keys.push_back(static_cast<char>(named->scanCode));
  return Read(keys);
}
std::string SpellKeyName(const TypedText& t) {
  return t.place == 0 ? std::string(KeyNameFor(t.keys)) : std::string();
}

// Ctrl with a letter, which types no character of its own: ctrl-a is 1.
FormReading ReadCtrlLetter(std::string_view word) {
  if (word.size() != 6 || !word.starts_with("ctrl-") || word[5] < 'a' || word[5] > 'z') return {};
  return Read(std::string(1, static_cast<char>(word[5] - 'a' + 1)));
}
std::string SpellCtrlLetter(const TypedText& t) {
  if (!OneOf(t, 0)) return "";
  const auto c = static_cast<std::uint8_t>(t.keys[0]);
  return c >= 1 && c <= 26 ? std::string("ctrl-") + static_cast<char>('a' + c - 1) : std::string();
}

// A sign typed in a letter's place: ";@q" is the Greek layout's ';' from q's key.
FormReading ReadPlacedSign(std::string_view word) {
  if (word.size() < 3 || word[word.size() - 2] != '@' || word.back() < 'a' || word.back() > 'z') return {};
  FormReading sign = OneCharacter(word.substr(0, word.size() - 2), word);
  if (sign.outcome != Outcome::Read) return sign;
  if (!PlacedSign(static_cast<std::uint8_t>(sign.typed.keys[0])))
    return Refuse("only an ASCII sign other than a letter takes a key place, found '" + Shown(word) + "'");
  sign.typed.place = static_cast<std::uint8_t>(word.back());
  return sign;
}
std::string SpellPlacedSign(const TypedText& t) {
  if (t.keys.size() != 1 || t.place < 'a' || t.place > 'z' ||
      !PlacedSign(static_cast<std::uint8_t>(t.keys[0])))
    return "";
  return cp737::ToUtf8(t.keys) + '@' + static_cast<char>(t.place);
}

// A control character or DEL would not read back as itself from a recording; its key has a name.
bool ControlCharacter(std::uint8_t c) { return c < ' ' || c == 127; }

// Any other word is one character of the code page, in UTF-8.
FormReading ReadCharacter(std::string_view word) {
  FormReading one = OneCharacter(word, word);
  if (one.outcome == Outcome::Read && ControlCharacter(static_cast<std::uint8_t>(one.typed.keys[0])))
    return Refuse("a control character is no key: write its name, or ctrl-a ... ctrl-z");
  return one;
}
std::string SpellCharacter(const TypedText& t) {
  if (!OneOf(t, 0)) return "";
  const auto c = static_cast<std::uint8_t>(t.keys[0]);
  return c == ' ' || ControlCharacter(c) ? std::string() : cp737::ToUtf8(t.keys);
}

// The rest of a type line, every character of it typed.
FormReading ReadTypedText(std::string_view text) {
  auto chars = Characters(text);
  if (chars.index() == 1) return Refuse(std::get<1>(chars));
  return Read(std::get<0>(chars));
}
std::string SpellTypedText(const TypedText& t) {
  // The line's text starts after its blanks and ends at the line's end.
  if (t.place != 0 || t.keys.empty() || IsBlank(t.keys.front()) || t.keys.find('\n') != std::string::npos)
    return "";
  return cp737::ToUtf8(t.keys);
}

// The form that owns a word and what it read there, or {nullptr, ..} for no such command.
std::pair<const LineForm*, FormReading> ReadForm(std::string_view command, std::string_view word) {
  for (const LineForm& form : LineForms) {
    if (form.command != command) continue;
    FormReading reading = form.read(word);
    if (reading.outcome != Outcome::NotThisForm) return {&form, std::move(reading)};
  }
  return {nullptr, {}};
}

class Parser {
 public:
  std::variant<ReplayScript, ScriptError> Run(std::string_view text) {
    int number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      ++number;
      // Without a final newline find gives npos, and the minimum turns that into the end of the
      // text.
      std::size_t end = std::min(text.find('\n', pos), text.size());
      std::string_view raw = text.substr(pos, end - pos);
      pos = end + 1;
      // Accepts lines that end in CR LF; otherwise the CR would become part of the last word.
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      if (auto error = ParseLine(number, raw)) return *error;
    }
    // Only the up of a click can fall behind a later line; a stable sort keeps it before the
    // lines of its own time.
    std::stable_sort(script_.events.begin(), script_.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.timeMs < b.timeMs; });
    return script_;
  }

 private:
  std::optional<ScriptError> ParseLine(int number, std::string_view raw) {
    Line line{raw};
    if (line.AtEnd()) return std::nullopt;
    {
      Line peek = line;
      std::string_view first = peek.Word();
      if (first.front() == '#') return std::nullopt;
    }
    auto fail = [number](std::string message) { return ScriptError{number, std::move(message)}; };

    std::string_view timeWord = line.Word();
    auto time = Number(timeWord, MaxTimeMs);
    if (!time) return fail("expected a time in milliseconds, found '" + Shown(timeWord) + "'");
    if (*time < lastTime_)
      return fail("time goes backwards (" + std::to_string(*time) + " after " + std::to_string(lastTime_) +
                  ")");
    lastTime_ = *time;

    std::string_view command = line.Word();
    if (command.empty()) return fail("expected a command after the time");
    ScriptEvent e;
    e.timeMs = *time;
    e.line = number;

    if (command == "clock" || command == "nomouse" || command == "limit" || command == "language") {
      if (*time != 0) return fail("the setting '" + std::string(command) + "' must be at time 0");
      if (anyEvent_) return fail("the setting '" + std::string(command) + "' must come before every event");
      if (command == "clock") {
        if (clockSet_) return fail("clock is set twice");
        std::string_view w = line.Word();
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
        if (h < 0 || m < 0 || s < 0) return fail("expected clock HH:MM:SS, found '" + Shown(w) + "'");
        script_.clockHundredths = std::uint32_t(((h * 60 + m) * 60 + s) * 100);
        clockSet_ = true;
      } else if (command == "language") {
        if (languageSet_) return fail("language is set twice");
        std::string_view w = line.Word();
        auto language = LanguageFromCode(w);
        if (!language) return fail("expected language en or el, found '" + std::string(w) + "'");
        script_.language = *language;
        languageSet_ = true;
      } else if (command == "nomouse") {
        if (script_.noMouse) return fail("nomouse is given twice");
        script_.noMouse = true;
      } else {
        if (limitSet_) return fail("limit is set twice");
        std::string_view w = line.Word();
        auto ms = Number(w, MaxTimeMs);
        if (!ms || *ms == 0) return fail("expected limit MS (1 or more), found '" + Shown(w) + "'");
        script_.limitMs = *ms;
        limitSet_ = true;
      }
      if (!line.AtEnd()) return fail("unexpected text after '" + std::string(command) + "'");
      return std::nullopt;
    }

    anyEvent_ = true;
    if (command == "move" || command == "click" || command == "rclick") {
      std::string_view xw = line.Word(), yw = line.Word();
      auto x = Number(xw, ScreenWidth - 1), y = Number(yw, ScreenHeight - 1);
      if (!x || !y)
        return fail("expected " + std::string(command) + " X Y with X 0..319 and Y 0..199, found '" +
                    Shown(xw) + (yw.empty() ? "" : " ") + Shown(yw) + "'");
      if (!line.AtEnd()) return fail("unexpected text after '" + std::string(command) + " X Y'");
      e.kind = EventKind::Move;
      e.x = std::uint16_t(*x);
      e.y = std::uint16_t(*y);
      Add(e);
      if (command != "move") {
        ScriptEvent press = e;
        press.x = press.y = 0;
        press.kind = EventKind::Down;
        press.button = command == "click" ? ButtonLeft : ButtonRight;
        Add(press);
        press.kind = EventKind::Up;
        press.timeMs += ClickHoldMs;
        Add(press);
      }
    } else if (command == "down" || command == "up") {
      std::string_view b = line.Word();
      e.kind = command == "down" ? EventKind::Down : EventKind::Up;
      e.button = b == "left" ? ButtonLeft : b == "right" ? ButtonRight : b == "middle" ? ButtonMiddle : 0;
      if (e.button == 0) return fail("expected left, right or middle, found '" + Shown(b) + "'");
      if (!line.AtEnd())
        return fail("unexpected text after '" + std::string(command) + " " + std::string(b) + "'");
      Add(e);
    } else if (command == "key" || command == "type") {
      std::string_view word;
      if (command == "key") {
        word = line.Word();
        if (word.empty()) return fail("expected a key after 'key'");
        if (!line.AtEnd()) return fail("expected one key (use 'type' for text)");
      } else {
        word = line.Rest();
        if (word.empty()) return fail("expected text after 'type'");
      }
      // No key types a NUL, and no text holds one: a NUL byte is a fault of the script.
      if (word.find('\0') != std::string_view::npos)
        return fail("a NUL byte is no key and no text, found '" + Shown(word) + "'");
      FormReading reading = ReadForm(command, word).second;
      if (reading.outcome == Outcome::Refused) return fail(reading.error);
      e.kind = EventKind::Key;
      e.keys = std::move(reading.typed.keys);
      e.place = reading.typed.place;
      Add(e);
    } else if (command == "break" || command == "close") {
      if (!line.AtEnd()) return fail("unexpected text after '" + std::string(command) + "'");
      e.kind = command == "break" ? EventKind::Break : EventKind::Close;
      Add(e);
    } else if (command == "shot") {
      std::string_view file = line.Word();
      if (!line.AtEnd()) return fail("expected one file name after 'shot'");
      if (!PlainFileName(file))
        return fail("a shot's FILE is a plain file name, without '/' or '..', found '" + Shown(file) + "'");
      auto endsWith = [file](std::string_view ext) {
        return file.size() > ext.size() && file.substr(file.size() - ext.size()) == ext;
      };
      if (endsWith(".ppm")) {
        e.format = ShotFormat::Ppm;
      } else if (endsWith(".raw")) {
        e.format = ShotFormat::Raw;
      } else if (endsWith(".png")) {
        e.format = ShotFormat::Png;
      } else {
        return fail("expected shot FILE.ppm, FILE.raw or FILE.png, found '" + Shown(file) + "'");
      }
      e.kind = EventKind::Shot;
      e.file = std::string(file);
      Add(e);
    } else {
      return fail("unknown command '" + Shown(command) + "'");
    }
    return std::nullopt;
  }

  void Add(const ScriptEvent& e) { script_.events.push_back(e); }

  ReplayScript script_;
  std::uint64_t lastTime_ = 0;
  bool anyEvent_ = false, clockSet_ = false, limitSet_ = false, languageSet_ = false;
};

}  // namespace

// Looks a key up by what it types: one byte equal to its character, or 0 followed by its scan
// code. The result is empty when no named key matches; otherwise it views a string literal and
// stays valid.
std::string_view KeyNameFor(std::string_view characters) {
  for (const KeyName& n : kKeyNames) {
    const bool reads = n.character != 0 ? characters.size() == 1 && std::uint8_t(characters[0]) == n.character
                                        : characters.size() == 2 && characters[0] == '\0' &&
                                              std::uint8_t(characters[1]) == n.scanCode;
    if (reads) return n.name;
  }
  return {};
}

const std::array<LineForm, 5> LineForms = {{
    {"key", "a key name", ReadKeyName, SpellKeyName},
    {"key", "Ctrl with a letter", ReadCtrlLetter, SpellCtrlLetter},
    {"key", "a sign at a letter's place", ReadPlacedSign, SpellPlacedSign},
    {"key", "a character", ReadCharacter, SpellCharacter},
    {"type", "typed text", ReadTypedText, SpellTypedText},
}};

const LineForm* FormOf(std::string_view command, std::string_view word) {
  return ReadForm(command, word).first;
}

std::string KeyScriptText(std::string_view characters, std::uint8_t place) {
  const TypedText typed{std::string(characters), place};
  for (const LineForm& form : LineForms)
    if (form.command == "key")
      if (std::string word = form.spell(typed); !word.empty()) return word;
  return "";
}

// A new Parser for each call, so nothing carries over from one script to the next.
std::variant<ReplayScript, ScriptError> ParseReplayScript(std::string_view text) {
  return Parser().Run(text);
}

}  // namespace platform::replay
