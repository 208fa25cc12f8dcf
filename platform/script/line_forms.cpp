// The ways a script writes keys, and the key names: one table for the reader, the writer and the
// fuzz target's check.
#include "platform/script/line_forms.h"

#include <algorithm>
#include <array>

#include "platform/cp737.h"
#include "platform/script/text.h"

namespace platform::script {

namespace {

struct KeyName {
  std::string_view Name;
  std::uint8_t Character;  // 0 for a key that has none
  std::uint8_t ScanCode;
};
constexpr std::array<KeyName, 25> ScriptKeyNames = {{
    {"esc", 27, 0}, {"enter", 13, 0}, {"backspace", 8, 0}, {"tab", 9, 0},    {"space", 32, 0},
    {"up", 0, 72},  {"down", 0, 80},  {"left", 0, 75},     {"right", 0, 77}, {"home", 0, 71},
    {"end", 0, 79}, {"pgup", 0, 73},  {"pgdn", 0, 81},     {"ins", 0, 82},   {"del", 0, 83},
    {"f1", 0, 59},  {"f2", 0, 60},    {"f3", 0, 61},       {"f4", 0, 62},    {"f5", 0, 63},
    {"f6", 0, 64},  {"f7", 0, 65},    {"f8", 0, 66},       {"f9", 0, 67},    {"f10", 0, 68},
}};

// The characters that travel with a key place (platform::TypedKey): ASCII signs, not letters.
bool PlacedSign(std::uint8_t c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c > ' ' && c < 127 && !letter;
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

bool OneOf(const TypedText& t, std::uint8_t place) { return t.Keys.size() == 1 && t.Place == place; }

// A key name: "esc", "up", "f10".
FormReading ReadKeyName(std::string_view word) {
  auto named = std::find_if(ScriptKeyNames.begin(), ScriptKeyNames.end(),
                            [word](const KeyName& n) { return n.Name == word; });
  if (named == ScriptKeyNames.end()) return {};
  std::string keys(1, static_cast<char>(named->Character));
  if (named->Character == 0) keys.push_back(static_cast<char>(named->ScanCode));
  return Read(keys);
}
std::string SpellKeyName(const TypedText& t) {
  return t.Place == 0 ? std::string(KeyNameFor(t.Keys)) : std::string();
}

// Ctrl with a letter, which types no character of its own: ctrl-a is 1.
FormReading ReadCtrlLetter(std::string_view word) {
  if (word.size() != 6 || !word.starts_with("ctrl-") || word[5] < 'a' || word[5] > 'z') return {};
  return Read(std::string(1, static_cast<char>(word[5] - 'a' + 1)));
}
std::string SpellCtrlLetter(const TypedText& t) {
  if (!OneOf(t, 0)) return "";
  const auto c = static_cast<std::uint8_t>(t.Keys[0]);
  return c >= 1 && c <= 26 ? std::string("ctrl-") + static_cast<char>('a' + c - 1) : std::string();
}

// A sign typed in a letter's place: ";@q" is the Greek layout's ';' from q's key.
FormReading ReadPlacedSign(std::string_view word) {
  if (word.size() < 3 || word[word.size() - 2] != '@' || word.back() < 'a' || word.back() > 'z') return {};
  FormReading sign = OneCharacter(word.substr(0, word.size() - 2), word);
  if (sign.Result != Outcome::Read) return sign;
  if (!PlacedSign(static_cast<std::uint8_t>(sign.Typed.Keys[0])))
    return Refuse("only an ASCII sign other than a letter takes a key place, found '" + Shown(word) + "'");
  sign.Typed.Place = static_cast<std::uint8_t>(word.back());
  return sign;
}
std::string SpellPlacedSign(const TypedText& t) {
  if (t.Keys.size() != 1 || t.Place < 'a' || t.Place > 'z' ||
      !PlacedSign(static_cast<std::uint8_t>(t.Keys[0])))
    return "";
  return cp737::ToUtf8(t.Keys) + '@' + static_cast<char>(t.Place);
}

// A control character or DEL would not read back as itself from a recording; its key has a name.
bool ControlCharacter(std::uint8_t c) { return c < ' ' || c == 127; }

// Any other word is one character of the code page, in UTF-8.
FormReading ReadCharacter(std::string_view word) {
  FormReading one = OneCharacter(word, word);
  if (one.Result == Outcome::Read && ControlCharacter(static_cast<std::uint8_t>(one.Typed.Keys[0])))
    return Refuse("a control character is no key: write its name, or ctrl-a ... ctrl-z");
  return one;
}
std::string SpellCharacter(const TypedText& t) {
  if (!OneOf(t, 0)) return "";
  const auto c = static_cast<std::uint8_t>(t.Keys[0]);
  return c == ' ' || ControlCharacter(c) ? std::string() : cp737::ToUtf8(t.Keys);
}

// The rest of a type line, every character of it typed.
FormReading ReadTypedText(std::string_view text) {
  auto chars = Characters(text);
  if (chars.index() == 1) return Refuse(std::get<1>(chars));
  return Read(std::get<0>(chars));
}
std::string SpellTypedText(const TypedText& t) {
  // The line's text starts after its blanks and ends at the line's end.
  if (t.Place != 0 || t.Keys.empty() || IsBlank(t.Keys.front()) || t.Keys.find('\n') != std::string::npos)
    return "";
  return cp737::ToUtf8(t.Keys);
}

}  // namespace

std::pair<const LineForm*, FormReading> ReadForm(std::string_view command, std::string_view word) {
  for (const LineForm& form : LineForms) {
    if (form.Command != command) continue;
    FormReading reading = form.Read(word);
    if (reading.Result != Outcome::NotThisForm) return {&form, std::move(reading)};
  }
  return {nullptr, {}};
}

std::string_view KeyNameFor(std::string_view characters) {
  for (const KeyName& n : ScriptKeyNames) {
    const bool reads = n.Character != 0 ? characters.size() == 1 && std::uint8_t(characters[0]) == n.Character
                                        : characters.size() == 2 && characters[0] == '\0' &&
                                              std::uint8_t(characters[1]) == n.ScanCode;
    if (reads) return n.Name;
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
    if (form.Command == "key")
      if (std::string word = form.Spell(typed); !word.empty()) return word;
  return "";
}

}  // namespace platform::script
