// The replay script: its events and settings, and the parser that reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/language.h"
#include "platform/mouse_driver.h"

namespace platform::replay {

enum class EventKind { Move, Down, Up, Key, Break, Close, Shot };
enum class ShotFormat { Ppm, Raw, Png };

struct ScriptEvent {
  std::uint64_t timeMs = 0;
  EventKind kind = EventKind::Move;
  std::uint16_t x = 0, y = 0;  // Move: screen pixels
  std::uint16_t button = 0;    // Down, Up: ButtonLeft, ButtonRight or ButtonMiddle
  std::string keys;            // Key: the characters put into the type-ahead buffer, in order
  std::uint8_t place = 0;      // Key: their key place (platform::TypedKey), 0 for none
  std::string file;            // Shot
  ShotFormat format = ShotFormat::Raw;
  int line = 0;  // the script line it came from

  bool operator==(const ScriptEvent&) const = default;
};

constexpr std::uint32_t DefaultClockHundredths = 12u * 3600u * 100u;  // 12:00:00
constexpr std::uint64_t DefaultLimitMs = 600000;
// Times and the limit stay below this, so that nanoseconds of virtual time never overflow.
constexpr std::uint64_t MaxTimeMs = 1'000'000'000'000;

struct ReplayScript {
  std::uint32_t clockHundredths = DefaultClockHundredths;  // time of day at program start
  bool noMouse = false;
  std::uint64_t limitMs = DefaultLimitMs;
  Language language = Language::Greek;  // the language the game speaks
  // In time order; a click is already its move, down and the up 50 ms later.
  std::vector<ScriptEvent> events;
  // Where the shots go, from the command line, not the script: "" for the current directory.
  std::string shotFolder;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// What one key or type line puts into the type-ahead buffer.
struct TypedText {
  std::string keys;        // code page 737 characters, in order
  std::uint8_t place = 0;  // their key place (platform::TypedKey), 0 for none
};

// What reading a word as one form gives: not this form's word, its keys, or why it is wrong.
struct FormReading {
  enum class Outcome { NotThisForm, Read, Refused } outcome = Outcome::NotThisForm;
  TypedText typed;
  std::string error;
};

// One way a script writes keys: the four forms of a `key K` line (a key name, Ctrl with a letter,
// a sign at a letter's place, one character) and the text of a `type TEXT` line. The reader, the
// recorder and the fuzz target's check all go through this one table, so a form cannot be read
// without being written, or written without being checked.
struct LineForm {
  std::string_view command;  // "key" or "type"
  std::string_view what;     // for messages: "a key name", ...
  // Reads a key's word (or a type line's text): NotThisForm leaves it to the next form.
  FormReading (*read)(std::string_view word);
  // The word of this form that reads as `typed`, or "" when this form does not type it.
  std::string (*spell)(const TypedText& typed);
};

// The forms in the order the reader tries them: the first whose read takes a word owns it.
extern const std::array<LineForm, 5> LineForms;

// The form that owns the argument of a line of this command, nullptr for an unknown command.
const LineForm* FormOf(std::string_view command, std::string_view word);

// The key name a script writes for the key that reads as these characters ("esc" for 27, "up" for
// 0 and 72), or "" when no name reads so.
std::string_view KeyNameFor(std::string_view characters);
// The K of a "key K" line that puts these characters, with this key place, into the type-ahead
// buffer: the first form of LineForms that spells them, a key name ("esc", "up"), a character
// ("π"), or a sign and its place (";@q"); "" when no key line types them (several characters, a
// control character, a place with a letter).
std::string KeyScriptText(std::string_view characters, std::uint8_t place = 0);

// Reads a whole script. Pure: no files, no output.
std::variant<ReplayScript, ScriptError> ParseReplayScript(std::string_view text);

}  // namespace platform::replay
