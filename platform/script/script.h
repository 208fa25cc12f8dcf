// The replay script: its events and settings, and the reader that takes them from its text
// (platform/script/reader.cpp). How it writes keys is platform/script/line_forms.h, the lines a
// recording writes platform/script/writer.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/language.h"
#include "platform/mouse_driver.h"

namespace platform::script {

enum class EventKind { Move, Down, Up, Key, Break, Close, Shot };
enum class ShotFormat { Ppm, Raw, Png };

struct ScriptEvent {
  std::uint64_t TimeMs = 0;
  EventKind Kind = EventKind::Move;
  std::uint16_t X = 0, Y = 0;  // Move: screen pixels
  std::uint16_t Button = 0;    // Down, Up: ButtonLeft, ButtonRight or ButtonMiddle
  std::string Keys;            // Key: the characters put into the type-ahead buffer, in order
  std::uint8_t Place = 0;      // Key: their key place (platform::TypedKey), 0 for none
  std::string File;            // Shot
  ShotFormat Format = ShotFormat::Raw;
  int Line = 0;  // the script line it came from

  bool operator==(const ScriptEvent&) const = default;
};

constexpr std::uint32_t DefaultClockHundredths = 12u * 3600u * 100u;  // 12:00:00
constexpr std::uint64_t DefaultLimitMs = 600000;
// Times and the limit stay below this, so that nanoseconds of virtual time never overflow.
constexpr std::uint64_t MaxTimeMs = 1'000'000'000'000;

struct ReplayScript {
  std::uint32_t ClockHundredths = DefaultClockHundredths;  // time of day at program start
  bool NoMouse = false;
  std::uint64_t LimitMs = DefaultLimitMs;
  Language Spoken = Language::Greek;  // the language the game speaks
  // In time order; a click is already its move, down and the up 50 ms later.
  std::vector<ScriptEvent> Events;
  // Where the shots go, from the command line, not the script: "" for the current directory.
  std::string ShotFolder;
};

struct ScriptError {
  int Line = 0;
  std::string Message;
};

// Reads a whole script. Pure: no files, no output.
std::variant<ReplayScript, ScriptError> ParseReplayScript(std::string_view text);

}  // namespace platform::script
