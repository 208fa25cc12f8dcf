// Game text: code page 737 bytes, and a compile-time literal that turns UTF-8 source text into them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace binora {

// Game text is a string of code page 737 bytes (at most 255 of them).
using GameText = std::string;

namespace cp737 {

// Unicode code points of bytes 128..255.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D,
    0x039E, 0x039F, 0x03A0, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03B1, 0x03B2,
    0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,
    0x03C0, 0x03C1, 0x03C3, 0x03C2, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03C9, 0x03AC, 0x03AD, 0x03AE, 0x03CA, 0x03AF, 0x03CC, 0x03CD,
    0x03CB, 0x03CE, 0x0386, 0x0388, 0x0389, 0x038A, 0x038C, 0x038E, 0x038F, 0x00B1, 0x2265, 0x2264, 0x03AA,
    0x03AB, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The byte of a code point, or -1 when code page 737 has none. ASCII maps to itself.
constexpr int FromUnicode(char32_t cp) {
  if (cp < 128) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == cp) return static_cast<int>(128 + i);
  return -1;
}

constexpr char32_t ToUnicode(std::uint8_t b) { return b < 128 ? char32_t(b) : kHighHalf[b - 128]; }

// Decodes one UTF-8 sequence at s[i]; advances i. Returns 0xFFFFFFFF on a malformed sequence.
constexpr char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = (b >= 0xF0) ? 3 : (b >= 0xE0) ? 2 : (b >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0xFFFFFFFFu;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFFFFFFu;
    auto c = static_cast<unsigned char>(s[i++]);
    if ((c & 0xC0) != 0x80) return 0xFFFFFFFFu;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

// Runtime conversion of UTF-8 to code page 737; characters without a byte become '?'.
inline GameText FromUtf8(std::string_view s) {
  GameText out;
  for (std::size_t i = 0; i < s.size();) {
    int b = FromUnicode(NextCodePoint(s, i));
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

// Runtime conversion of code page 737 to UTF-8 (for messages and tests).
inline std::string ToUtf8(std::string_view s) {
  std::string out;
  for (unsigned char b : s) {
    char32_t cp = ToUnicode(b);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

template <Utf8Literal S>
constexpr std::size_t EncodedLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.view().size(); ++n) NextCodePoint(S.view(), i);
  return n;
}

template <Utf8Literal S>
constexpr auto Encode() {
  std::array<char, EncodedLength<S>()> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.view().size();) {
    int b = FromUnicode(NextCodePoint(S.view(), i));
    if (b < 0) throw "character has no code page 737 byte";  // a compile error in a constant expression
    out[n++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = Encode<S>();

}  // namespace cp737

// "Αρχή"_cp is the code page 737 form of a UTF-8 literal, converted at compile time.
template <cp737::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return std::string_view(cp737::kEncoded<S>.data(), cp737::kEncoded<S>.size());
}

}  // namespace binora
