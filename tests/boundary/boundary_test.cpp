// Keeps the machine behind the platform layer: the game's folders never include SDL or the
// standard clock and thread headers, and never draw random numbers or read the time themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Finding {
  std::string file;
  int line;
  std::string text;
};

std::vector<Finding> Scan(const std::regex& forbidden) {
  std::vector<Finding> found;
  for (const char* folder : {"shell", "game", "gfx", "scores"}) {
    fs::path dir = fs::path(BINORA_SOURCE_DIR) / folder;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      // The two program entry points choose a backend and may name its factory.
      if (entry.path().filename().string().ends_with("_main.cpp")) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, forbidden)) found.push_back({entry.path().string(), n, line});
    }
  }
  return found;
}

std::string Describe(const std::vector<Finding>& found) {
  std::ostringstream out;
  for (const auto& f : found) out << f.file << ":" << f.line << ": " << f.text << "\n";
  return out.str();
}

TEST(PlatformBoundary, GameFoldersIncludeNoPlatformHeaders) {
  auto found = Scan(std::regex(R"(#\s*include\s*[<"](SDL|SDL2/|chrono|thread|ctime|time\.h|sys/time\.h))"));
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(PlatformBoundary, GameFoldersUseThePlatformRandomAndClock) {
  auto found = Scan(std::regex(
      R"((^|[^A-Za-z_.>])(std::)?(rand\s*\(\s*\)|srand\s*\(|time\s*\(\s*(nullptr|NULL|0|&)|clock\s*\(\s*\)|gettimeofday\s*\(|clock_gettime\s*\())"));
  EXPECT_TRUE(found.empty()) << Describe(found);
}

}  // namespace
