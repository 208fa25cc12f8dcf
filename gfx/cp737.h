// Game text: code page 737 bytes, and a compile-time literal that turns UTF-8 source text into them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp737.h"

namespace binora::gfx {

// Game text is a string of code page 737 bytes (at most 255 of them).
using GameText = std::string;

namespace cp737 {

// The code page itself belongs to the machine (platform/cp737.h); the game's text uses it here.
using platform::cp737::FromUnicode;
using platform::cp737::HighHalf;
using platform::cp737::NextCodePoint;
using platform::cp737::ToUnicode;
using platform::cp737::ToUtf8;

// Runtime conversion of UTF-8 to code page 737; characters without a byte become '?'.
inline GameText FromUtf8(std::string_view s) {
  GameText out;
  for (std::size_t i = 0; i < s.size();) {
    int b = FromUnicode(NextCodePoint(s, i));
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

template <std::size_t N>
struct Utf8Literal {
  char Bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) Bytes[i] = s[i];
  }
  constexpr std::string_view View() const { return {Bytes, N - 1}; }
};

template <Utf8Literal S>
constexpr std::size_t EncodedLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.View().size(); ++n) NextCodePoint(S.View(), i);
  return n;
}

template <Utf8Literal S>
constexpr auto Encode() {
  std::array<char, EncodedLength<S>()> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.View().size();) {
    int b = FromUnicode(NextCodePoint(S.View(), i));
    if (b < 0) throw "character has no code page 737 byte";  // a compile error in a constant expression
    out[n++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto Encoded = Encode<S>();

}  // namespace cp737

// "Αρχή"_cp is the code page 737 form of a UTF-8 literal, converted at compile time.
template <cp737::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return std::string_view(cp737::Encoded<S>.data(), cp737::Encoded<S>.size());
}

}  // namespace binora::gfx
