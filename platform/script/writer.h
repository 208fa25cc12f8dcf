// The lines a recording writes, as the reader (platform/script/script.h) takes them back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/script.h"

namespace platform::script {

// The width of a limit line's number, so that the line can be written again in place.
constexpr int LimitDigits = 13;

// "0 clock HH:MM:SS" for a time of day in hundredths (whole seconds only).
std::string ClockLine(std::uint32_t hundredths);
// "0 limit MS", the number in LimitDigits digits (MaxTimeMs at most).
std::string LimitLine(std::uint64_t ms);
// The characters of key presses, a key at a time: a character, or 0 and a scan code.
std::vector<std::string> SplitKeys(std::string_view characters);
// The line of one event, with its time and the line end.
std::string EventLine(const ScriptEvent& e);

}  // namespace platform::script
