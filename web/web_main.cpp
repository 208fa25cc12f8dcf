// binora in a browser: the game on the page's canvas (web/index.html, web/page.js).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "platform/web/backend.h"
#include "shell/startup.h"
#include "web/score_merge.h"

namespace {
std::string ReadAll(const char* name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

// Called by the page after the game rewrote its table (exported by web/web.cmake): the merged
// table goes to out. 0 when it was written, -1 when one of the two could not be read as a table
// (out is then left alone).
extern "C" int binora_merge_score_files(const char* ours, const char* stored, const char* out) {
  auto merged = binora::web::MergeScoreFiles(ReadAll(ours), ReadAll(stored));
  if (!merged) return -1;
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f.write(merged->data(), std::streamsize(merged->size()));
  return f ? 0 : -1;
}

int main() {
  platform::InstallBackend(platform::web::MakeWebBackend());
  binora::RunBinora();
}
