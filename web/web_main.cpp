// binora in a browser: the game on the page's canvas (web/index.html, web/page.js).
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "platform/platform.h"
#include "platform/web/backend.h"
#include "platform/web/keys.h"
#include "shell/startup.h"
#include "web/score_merge.h"

// What the page asks of the game (exported by web/web.cmake). The page calls them directly, never
// through ccall: while the game waits, ccall hands back a promise instead of the answer.

// 1 when the bytes read as the game's score file, else 0.
extern "C" int binora_score_file_readable(const char* bytes, int size) {
  return binora::web::ScoreFileReadable(std::string_view(bytes, std::size_t(size))) ? 1 : 0;
}

// After the game rewrote its table: the table that holds its results and those stored meanwhile
// by another tab goes to out (at most outSize bytes). Its size, or -1 when one of the two could
// not be read as a table or out is too small (out is then left alone).
extern "C" int binora_merge_score_files(const char* ours, int oursSize, const char* stored, int storedSize,
                                        char* out, int outSize) {
  auto merged = binora::web::MergeScoreFiles(std::string_view(ours, std::size_t(oursSize)),
                                             std::string_view(stored, std::size_t(storedSize)));
  if (!merged || merged->size() > std::size_t(outSize)) return -1;
  std::copy(merged->begin(), merged->end(), out);
  return int(merged->size());
}

// Whether the game reads a key press the page saw (KeyboardEvent.key, Ctrl, Alt): the page leaves
// every other key to the browser.
extern "C" int binora_key_reaches_game(const char* key, int ctrl, int alt) {
  return platform::web::KeyPressCharacters(key, ctrl != 0, alt != 0).empty() ? 0 : 1;
}

// The page passes the language it shows in: --language el|en (Greek for anything else).
int main(int argc, char** argv) {
  platform::Language language = platform::Language::Greek;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--language")
      language = platform::LanguageFromCode(argv[i + 1]).value_or(platform::Language::Greek);
  platform::InstallBackend(platform::web::MakeWebBackend());
  binora::shell::RunBinora(language);
}
