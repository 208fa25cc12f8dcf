// Keeps the library stack one-way: every include between the game's libraries and every link in
// their CMake lists follows the allowed-edge table below, and the machine stays behind the
// platform layer (no SDL, Emscripten, standard clock or thread headers, random numbers or time
// of day anywhere else). And since CMake names every source, no source or folder is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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
      {"platform/desktop", {"platform"}},
      {"platform/web", {"platform"}},
      {"gfx", {"platform"}},
      {"services", {"gfx", "platform"}},
      {"scores", {"services", "gfx", "platform"}},
      {"game", {"scores", "services", "gfx", "platform"}},
      {"shell", {"game", "scores", "services", "gfx", "platform"}},
      {"programs",
       {"shell", "game", "scores", "services", "gfx", "platform", "platform/replay", "platform/desktop",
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

std::size_t SkipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The header of an #include line and whether it was in quotes; nullopt for any other line.
struct Include {
  std::string header;
  bool quoted;
};
std::optional<Include> IncludeOf(std::string_view line) {
  std::size_t i = SkipSpaces(line, 0);
  if (i >= line.size() || line[i] != '#') return std::nullopt;
  i = SkipSpaces(line, i + 1);
  if (line.substr(i, 7) != "include") return std::nullopt;
  i = SkipSpaces(line, i + 7);
  if (i >= line.size() || (line[i] != '"' && line[i] != '<')) return std::nullopt;
  const char close = line[i] == '"' ? '"' : '>';
  const std::size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return Include{std::string(line.substr(i + 1, end - i - 1)), close == '"'};
}

// Headers that reach the machine: only the platform may include them.
bool IsMachineHeader(const std::string& header) {
  for (const char* prefix : {"SDL", "emscripten"})
    if (header.starts_with(prefix)) return true;
  for (const char* name : {"chrono", "thread", "ctime", "time.h", "sys/time.h"})
    if (header == name) return true;
  return false;
}

// Whether the line calls one of the C library's random-number or clock functions: rand(),
// srand(...), time(nullptr | NULL | 0 | &...), clock(), gettimeofday(...), clock_gettime(...),
// as a free function (std:: or not), not as a member of something else.
bool CallsClockOrRandom(std::string_view line) {
  struct Call {
    std::string_view name;
    std::initializer_list<std::string_view> firstArgument;  // empty: any
  };
  static const Call calls[] = {
      {"rand", {")"}},  {"srand", {}},        {"time", {"nullptr", "NULL", "0", "&"}},
      {"clock", {")"}}, {"gettimeofday", {}}, {"clock_gettime", {}}};
  for (const Call& call : calls) {
    for (std::size_t at = line.find(call.name); at != std::string_view::npos;
         at = line.find(call.name, at + 1)) {
      std::size_t before = at;
      if (before >= 5 && line.substr(before - 5, 5) == "std::") before -= 5;
      if (before > 0) {
        const char c = line[before - 1];
        if (IsNameChar(c) || c == '.' || c == '>' || c == ':') continue;
      }
      const std::size_t after = at + call.name.size();
      if (after < line.size() && IsNameChar(line[after])) continue;
      std::size_t i = SkipSpaces(line, after);
      if (i >= line.size() || line[i] != '(') continue;
      i = SkipSpaces(line, i + 1);
      if (call.firstArgument.size() == 0) return true;
      for (std::string_view argument : call.firstArgument)
        if (line.substr(i, argument.size()) == argument) return true;
    }
  }
  return false;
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
  std::vector<Finding> found;
  for (const auto& file : LibrarySources()) {
    const std::string from = LibraryOf(file.path);
    ASSERT_FALSE(from.empty()) << file.path << " belongs to no library of the table";
    for (std::size_t n = 0; n < file.lines.size(); ++n) {
      const auto include = IncludeOf(file.lines[n]);
      if (!include || !include->quoted) continue;
      std::string target = include->header;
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
  std::vector<Finding> found;
  const fs::path root(BINORA_SOURCE_DIR);
  for (const char* folder : {"gfx", "services", "scores", "game", "shell"}) {
    const std::string file = std::string(folder) + "/CMakeLists.txt";
    std::ifstream in(root / file);
    ASSERT_TRUE(in) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // target_link_libraries(NAME [PUBLIC|PRIVATE|INTERFACE] libraries...), possibly over lines.
    const std::string_view command = "target_link_libraries(";
    for (std::size_t at = text.find(command); at != std::string::npos; at = text.find(command, at + 1)) {
      const std::size_t end = text.find(')', at);
      ASSERT_NE(end, std::string::npos) << file;
      const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
      std::istringstream words(text.substr(at + command.size(), end - at - command.size()));
      std::string target, lib;
      words >> target;
      const std::string from = LibraryOfTarget(target);
      if (from != folder) {
        found.push_back({file, line, "links " + target + ", which is not the folder's library"});
        continue;
      }
      while (words >> lib) {
        if (lib == "PUBLIC" || lib == "PRIVATE" || lib == "INTERFACE") continue;
        const std::string fault = EdgeFault(from, LibraryOfTarget(lib));
        if (!fault.empty()) found.push_back({file, line, from + " links " + lib + "  (" + fault + ")"});
      }
    }
  }
  EXPECT_TRUE(found.empty()) << Describe(found);
}

// The CMake list of dir with the .cmake files it include()s by a path relative to dir, or "".
std::string ListText(const fs::path& dir) {
  std::ifstream in(dir / "CMakeLists.txt");
  if (!in) return "";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string command = "include(";
  for (std::size_t at = text.find(command); at != std::string::npos; at = text.find(command, at + 1)) {
    const std::size_t end = text.find(')', at);
    const std::string name = text.substr(at + command.size(), end - at - command.size());
    if (!name.ends_with(".cmake")) continue;
    std::ifstream part(dir / name);
    text += std::string((std::istreambuf_iterator<char>(part)), std::istreambuf_iterator<char>());
  }
  return text;
}

// Whether the CMake list in dir names path (relative to dir) as a whole word.
bool ListNames(const fs::path& dir, const std::string& path) {
  const std::string text = ListText(dir);
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 1)) {
    const char before = at == 0 ? ' ' : text[at - 1];
    const std::size_t end = at + path.size();
    const char after = end == text.size() ? ' ' : text[end];
    if ((std::isspace(static_cast<unsigned char>(before)) || before == '(' || before == '/') &&
        (std::isspace(static_cast<unsigned char>(after)) || after == ')'))
      return true;
  }
  return false;
}

// Whether the list of the folder or of one of its parents names the path.
bool Listed(const fs::path& root, const fs::path& path, fs::path dir) {
  for (;; dir = dir.parent_path()) {
    if (ListNames(dir, fs::relative(path, dir).generic_string())) return true;
    if (dir == root) return false;
  }
}

// With the sources named one by one, a file or a suite left out of its CMake list would never
// be compiled or run, and nothing else would say so.
TEST(BuildLists, EverySourceAndEveryFolderListIsReached) {
  const fs::path root(BINORA_SOURCE_DIR);
  std::vector<std::string> missing;
  for (const char* folder :
       {"platform", "gfx", "services", "scores", "game", "shell", "tools", "tests", "bench", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() == ".cpp" && !Listed(root, path, path.parent_path()))
        missing.push_back(fs::relative(path, root).generic_string() + " is in no CMake list");
      if (path.filename() != "CMakeLists.txt") continue;
      // The folder is reached by an add_subdirectory of a list above it.
      const fs::path dir = path.parent_path();
      bool reached = false;
      for (fs::path up = dir.parent_path(); !reached; up = up.parent_path()) {
        reached = ListNames(up, "add_subdirectory(" + fs::relative(dir, up).generic_string());
        if (up == root) break;
      }
      if (!reached)
        missing.push_back(fs::relative(dir, root).generic_string() + " is reached by no add_subdirectory");
    }
  }
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (const auto& m : missing) all += m + "\n";
    return all;
  }();
}

TEST(PlatformBoundary, OnlyThePlatformReachesTheMachine) {
  std::vector<Finding> found;
  for (const auto& file : LibrarySources()) {
    if (file.path.starts_with("platform/")) continue;
    for (std::size_t n = 0; n < file.lines.size(); ++n) {
      const std::string& line = file.lines[n];
      const auto include = IncludeOf(line);
      if ((include && IsMachineHeader(include->header)) || (!include && CallsClockOrRandom(line)))
        found.push_back({file.path, int(n) + 1, line});
    }
  }
  EXPECT_TRUE(found.empty()) << Describe(found);
}

// The scanners themselves, on lines that must and must not count.
TEST(PlatformBoundary, TheScannersTellCallsAndHeadersFromLookalikes) {
  for (const char* line :
       {"  int r = rand();", "std::srand(7);", "auto t = std::time(nullptr);", "time(&now);",
        "x = clock ( );", "gettimeofday(&tv, 0);", "clock_gettime(CLOCK_MONOTONIC, &ts);"})
    EXPECT_TRUE(CallsClockOrRandom(line)) << line;
  for (const char* line : {"platform::Random(11);", "backend.rand();", "p->time(0);", "LevelTime(3);",
                           "tick_time(nullptr);", "// the time (in hundredths)", "clock(x);"})
    EXPECT_FALSE(CallsClockOrRandom(line)) << line;
  for (const char* header : {"SDL.h", "SDL2/SDL.h", "emscripten.h", "emscripten/html5.h", "chrono", "thread",
                             "ctime", "time.h", "sys/time.h"})
    EXPECT_TRUE(IsMachineHeader(header)) << header;
  for (const char* header : {"atomic", "cstdint", "platform/ticks.h", "threads.cpp"})
    EXPECT_FALSE(IsMachineHeader(header)) << header;
  EXPECT_EQ(IncludeOf(" #  include \"gfx/screen.h\" // x")->header, "gfx/screen.h");
  EXPECT_FALSE(IncludeOf("// #include \"gfx/screen.h\"").has_value());
}

}  // namespace
