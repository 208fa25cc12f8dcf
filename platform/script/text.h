// The script's text: its blanks, its UTF-8 characters, the game's code page 737 characters they
// stand for, and a word as an error message shows it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::script {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One UTF-8 character at text[i] in its shortest form: the code point, or nothing for a stray
// continuation byte, a cut-off sequence, an overlong form (C0 AF for "/"), a surrogate (ED A0 80)
// or a value past U+10FFFF. Either way i ends past the bytes looked at: the lead byte and the
// continuation bytes that follow it, up to the length the lead byte announces.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i);

// UTF-8 text as code page 737 characters (index 0), or the reason it cannot be typed (index 1).
std::variant<std::string, std::string> Characters(std::string_view text);

// A word of the script as an error message shows it: what a terminal would act on instead of
// showing (control bytes, C1 controls, bytes that are no UTF-8) as \xHH, and no more than its
// first 60 characters, then "..." when it goes on.
std::string Shown(std::string_view word);

}  // namespace platform::script
