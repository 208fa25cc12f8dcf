// The ways a script writes keys: the forms of its key and type lines, one table that the reader,
// the writer and the fuzz target's check all go through, and the names of the keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform::script {

// What one key or type line puts into the type-ahead buffer.
struct TypedText {
  std::string Keys;        // code page 737 characters, in order
  std::uint8_t Place = 0;  // their key place (platform::TypedKey), 0 for none
};

// What reading a word as one form gives: not this form's word, its keys, or why it is wrong.
struct FormReading {
  enum class Outcome { NotThisForm, Read, Refused } Result = Outcome::NotThisForm;
  TypedText Typed;
  std::string Error;
};

// One way a script writes keys: the four forms of a `key K` line (a key name, Ctrl with a letter,
// a sign at a letter's place, one character) and the text of a `type TEXT` line. The reader, the
// recorder and the fuzz target's check all go through this one table, so a form cannot be read
// without being written, or written without being checked.
struct LineForm {
  std::string_view Command;  // "key" or "type"
  std::string_view What;     // for messages: "a key name", ...
  // Reads a key's word (or a type line's text): NotThisForm leaves it to the next form.
  FormReading (*Read)(std::string_view word);
  // The word of this form that reads as `typed`, or "" when this form does not type it.
  std::string (*Spell)(const TypedText& typed);
};

// The forms in the order the reader tries them: the first whose read takes a word owns it.
extern const std::array<LineForm, 5> LineForms;

// The form that owns the argument of a line of this command, nullptr for an unknown command.
const LineForm* FormOf(std::string_view command, std::string_view word);
// That form and what it read there, or {nullptr, ..} for no such command.
std::pair<const LineForm*, FormReading> ReadForm(std::string_view command, std::string_view word);

// The key name a script writes for the key that reads as these characters ("esc" for 27, "up" for
// 0 and 72), or "" when no name reads so.
std::string_view KeyNameFor(std::string_view characters);
// The K of a "key K" line that puts these characters, with this key place, into the type-ahead
// buffer: the first form of LineForms that spells them, a key name ("esc", "up"), a character
// ("π"), or a sign and its place (";@q"); "" when no key line types them (several characters, a
// control character, a place with a letter).
std::string KeyScriptText(std::string_view characters, std::uint8_t place = 0);

}  // namespace platform::script
