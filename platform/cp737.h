// Code page 737, the machine's character set: its upper half as Unicode, and UTF-8 decoding, for
// the backends that turn typed or scripted text into the bytes the game reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::cp737 {

// Unicode code points of bytes 128..255.
inline constexpr std::array<char32_t, 128> HighHalf = {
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

// What NextCodePoint gives for a malformed sequence.
inline constexpr char32_t Malformed = 0xFFFFFFFFu;

// The byte of a code point, or -1 when code page 737 has none. ASCII maps to itself.
constexpr int FromUnicode(char32_t cp) {
  if (cp < 128) return static_cast<int>(cp);
  for (std::size_t i = 0; i < HighHalf.size(); ++i)
    if (HighHalf[i] == cp) return static_cast<int>(128 + i);
  return -1;
}

constexpr char32_t ToUnicode(std::uint8_t b) { return b < 128 ? char32_t(b) : HighHalf[b - 128]; }

// Code page 737 bytes as UTF-8 (for messages, scripts and tests).
inline std::string ToUtf8(std::string_view s) {
  std::string out;
  for (unsigned char b : s) {
    const char32_t cp = ToUnicode(b);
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

// Decodes one UTF-8 sequence at s[i]; advances i. Returns Malformed on a malformed sequence.
constexpr char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = (b >= 0xF0) ? 3 : (b >= 0xE0) ? 2 : (b >= 0xC0) ? 1 : -1;
  if (extra < 0) return Malformed;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return Malformed;
    auto c = static_cast<unsigned char>(s[i++]);
    if ((c & 0xC0) != 0x80) return Malformed;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

}  // namespace platform::cp737
