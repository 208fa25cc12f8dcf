// The languages the game speaks, and the codes that name them on a command line, in a settings
// file, a replay script or a page's address.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Language {
  Greek,    // el, the game's own
  English,  // en
};

// "el" or "en"; nothing for any other text.
constexpr std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "el") return Language::Greek;
  if (code == "en") return Language::English;
  return std::nullopt;
}

constexpr std::string_view LanguageCode(Language language) {
  return language == Language::English ? "en" : "el";
}

}  // namespace platform
