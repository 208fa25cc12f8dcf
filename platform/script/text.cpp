// The script's text: UTF-8 words read as code page 737 characters, and shown in messages.
#include "platform/script/text.h"

#include "platform/cp737.h"

namespace platform::script {

namespace {

// The bytes of a sequence in hex, "C0 AF", for a message about them.
std::string HexBytes(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex.push_back(' ');
    hex.push_back(Digits[b >> 4]);
    hex.push_back(Digits[b & 15]);
  }
  return hex;
}

// The longest part of a bad word an error message shows, in characters.
constexpr std::size_t ShownCharactersMax = 60;

}  // namespace

std::string Shown(std::string_view word) {
  static constexpr char Digits[] = "0123456789ABCDEF";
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
        shown += {'\\', 'x', Digits[b >> 4], Digits[b & 15]};
      }
    }
    ++characters;
  }
  return shown;
}

std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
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
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (i >= text.size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    ++i;
    if (k == 1 && (c < low || c > high)) sound = false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (!sound) return std::nullopt;
  return cp;
}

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

}  // namespace platform::script
