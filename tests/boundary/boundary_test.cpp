// Keeps the library stack one-way: every include between the game's libraries and every link in
// their CMake lists follows the allowed-edge table below, and the machine stays behind the
// platform layer (no SDL, Emscripten, standard clock or thread headers, random numbers or time
// of day anywhere else).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one table of allowed edges, bottom of the stack first: what each library's files may
// include (and its CMake target link) besides the library itself. A library is a folder; the
// longest matching folder names a file's library. "programs" are the two main files in shell/,
// which choose a backend and so may reach the backends' own headers.
const std::map<std::string, std::set<std::string>>& AllowedEdges() {
  static const std::map<std::string, std::set<std::string>> edges = {
      {"platform", {}},
      {"platform/replay", {"platform"}},
      {"platform/sdl", {"platform"}},
      {"platform/web", {"platform"}},
      {"gfx", {"platform"}},
      {"services", {"gfx", "platform"}},
      {"scores", {"services", "gfx", "platform"}},
      {"game", {"scores", "services", "gfx", "platform"}},
      {"shell", {"game", "scores", "services", "gfx", "platform"}},
      {"programs",
       {"shell", "game", "scores", "services", "gfx", "platform", "platform/replay", "platform/sdl",
        "platform/web"}},
  };
  return edges;
}

// The folders scanned; every library of the table lives in one of them.
constexpr const char* kLibraryFolders[] = {"platform", "gfx", "services", "scores", "game", "shell"};

struct Finding {
  std::string file;
  int line;
  std::string text;
};

std::string Describe(const std::vector<Finding>& found) {
  std::ostringstream out;
  for (const auto& f : found) out << f.file << ":" << f.line << ": " << f.text << "\n";
  return out.str();
}

// The library a path (relative to the source root) belongs to, or "" when none does.
std::string LibraryOf(const std::string& path) {
  if (path.starts_with("shell/") && path.ends_with("_main.cpp")) return "programs";
  std::string best;
  for (const auto& [library, allowed] : AllowedEdges())
    if (path.starts_with(library + "/") && library.size() > best.size()) best = library;
  return best;
}

// The library a CMake target builds: its folder, with '_' for '/' (platform_replay is
// platform/replay), or "" for a target outside the table (an external library).
std::string LibraryOfTarget(std::string target) {
  std::replace(target.begin(), target.end(), '_', '/');
  return AllowedEdges().contains(target) ? target : "";
}

struct SourceFile {
  std::string path;  // relative to the source root, with '/'
  std::vector<std::string> lines;
};

std::vector<SourceFile> LibrarySources() {
  std::vector<SourceFile> files;
  const fs::path root(BINORA_SOURCE_DIR);
  for (const char* folder : kLibraryFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      SourceFile file{fs::relative(entry.path(), root).generic_string(), {}};
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) file.lines.push_back(line);
      files.push_back(std::move(file));
    }
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return files;
}

// Every line of the library sources outside the given folder prefix that matches the pattern.
std::vector<Finding> Scan(const std::regex& pattern, const std::string& exemptPrefix) {
  std::vector<Finding> found;
  for (const auto& file : LibrarySources()) {
    if (file.path.starts_with(exemptPrefix)) continue;
    for (std::size_t n = 0; n < file.lines.size(); ++n)
      if (std::regex_search(file.lines[n], pattern)) found.push_back({file.path, int(n) + 1, file.lines[n]});
  }
  return found;
}

// Why an edge from one library to another is not allowed, or "" when it is.
std::string EdgeFault(const std::string& from, const std::string& to) {
  if (to.empty()) return "outside every library";
  if (to == from) return "";
  const auto& allowed = AllowedEdges().at(from);
  return allowed.contains(to) ? "" : from + " -> " + to + " is not an allowed edge";
}

TEST(LibraryStack, TheTableIsAStack) {
  // No library may reach itself again through the edges: that would be a cycle.
  for (const auto& [library, allowed] : AllowedEdges()) {
    std::set<std::string> reached;
    std::vector<std::string> open(allowed.begin(), allowed.end());
    while (!open.empty()) {
      const std::string next = open.back();
      open.pop_back();
      ASSERT_TRUE(AllowedEdges().contains(next)) << library << " -> " << next << ": not in the table";
      if (!reached.insert(next).second) continue;
      for (const auto& below : AllowedEdges().at(next)) open.push_back(below);
    }
    EXPECT_FALSE(reached.contains(library)) << library << " reaches itself";
  }
}

TEST(LibraryStack, IncludesFollowTheAllowedEdges) {
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Finding> found;
  for (const auto& file : LibrarySources()) {
    const std::string from = LibraryOf(file.path);
    ASSERT_FALSE(from.empty()) << file.path << " belongs to no library of the table";
    for (std::size_t n = 0; n < file.lines.size(); ++n) {
      std::smatch m;
      if (!std::regex_search(file.lines[n], m, include)) continue;
      std::string target = m[1].str();
      // A bare name is a header beside the file.
      if (target.find('/') == std::string::npos)
        target = fs::path(file.path).parent_path().generic_string() + "/" + target;
      const std::string fault = EdgeFault(from, LibraryOf(target));
      if (!fault.empty()) found.push_back({file.path, int(n) + 1, file.lines[n] + "  (" + fault + ")"});
    }
  }
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(LibraryStack, CMakeLinksFollowTheAllowedEdges) {
  // target_link_libraries(NAME [PUBLIC|PRIVATE|INTERFACE] libraries...), possibly over lines.
  const std::regex link(R"(target_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\))");
  const std::regex word(R"([A-Za-z0-9_:]+)");
  std::vector<Finding> found;
  const fs::path root(BINORA_SOURCE_DIR);
  for (const char* folder : {"gfx", "services", "scores", "game", "shell"}) {
    std::ifstream in(root / folder / "CMakeLists.txt");
    ASSERT_TRUE(in) << folder;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string file = std::string(folder) + "/CMakeLists.txt";
      const int line = 1 + int(std::count(text.begin(), text.begin() + it->position(), '\n'));
      const std::string from = LibraryOfTarget((*it)[1].str());
      if (from != folder) {
        found.push_back({file, line, "links " + (*it)[1].str() + ", which is not the folder's library"});
        continue;
      }
      const std::string libs = (*it)[2].str();
      for (std::sregex_iterator w(libs.begin(), libs.end(), word); w != end; ++w) {
        if (w->str() == "PUBLIC" || w->str() == "PRIVATE" || w->str() == "INTERFACE") continue;
        const std::string fault = EdgeFault(from, LibraryOfTarget(w->str()));
        if (!fault.empty()) found.push_back({file, line, from + " links " + w->str() + "  (" + fault + ")"});
      }
    }
  }
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(PlatformBoundary, OnlyThePlatformIncludesMachineHeaders) {
  auto found =
      Scan(std::regex(R"(#\s*include\s*[<"](SDL|SDL2/|emscripten|chrono|thread|ctime|time\.h|sys/time\.h))"),
           "platform/");
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(PlatformBoundary, OnlyThePlatformDrawsRandomNumbersOrReadsTheClock) {
  auto found = Scan(
      std::regex(
          R"((^|[^A-Za-z_.>])(std::)?(rand\s*\(\s*\)|srand\s*\(|time\s*\(\s*(nullptr|NULL|0|&)|clock\s*\(\s*\)|gettimeofday\s*\(|clock_gettime\s*\())"),
      "platform/");
  EXPECT_TRUE(found.empty()) << Describe(found);
}

}  // namespace
