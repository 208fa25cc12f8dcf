// Keeps the library stack one-way: every include between the game's libraries (and the browser
// page's web/) and every link of a library in any CMake list follows the allowed-edge table below,
// and the machine stays behind the platform layer: no SDL, Emscripten, standard clock, thread or
// file headers, random numbers, time of day, files, environment or ways out of the process
// anywhere else. And since CMake names every source, no source or folder is left out.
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
      // The browser's program and the merge of two tabs' tables it hands the page.
      {"web", {"shell", "game", "scores", "services", "gfx", "platform", "platform/web"}},
      {"programs",
       {"shell", "game", "scores", "services", "gfx", "platform", "platform/replay", "platform/desktop",
        "platform/web"}},
  };
  return edges;
}

// The folders scanned; every library of the table lives in one of them.
constexpr const char* kLibraryFolders[] = {"platform", "gfx", "services", "scores", "game", "shell", "web"};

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

// The code of a line: without a // comment and with the insides of string and character literals
// blanked, so that a message or a comment that names a call does not count as the call.
std::string CodeOf(std::string_view line) {
  std::string code;
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
        code += c;
      }
      continue;
    }
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
    // A digit separator (1'000) is no character literal.
    if (c == '"' || (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(line[i - 1])))))
      quote = c;
    code += c;
  }
  return code;
}

// Headers that reach the machine: only the platform may include them.
bool IsMachineHeader(const std::string& header) {
  for (const char* prefix : {"SDL", "emscripten"})
    if (header.starts_with(prefix)) return true;
  for (const char* name : {"chrono", "thread", "ctime", "time.h", "sys/time.h", "fstream", "filesystem",
                           "fcntl.h", "unistd.h", "dirent.h", "sys/stat.h", "sys/file.h"})
    if (header == name) return true;
  return false;
}

// Whether `name` stands at `at` of the code as a name of its own, std:: or :: before it or
// nothing, not as a member of something else or a part of a longer name.
bool IsFreeName(std::string_view code, std::size_t at, std::size_t length) {
  std::size_t before = at;
  if (before >= 5 && code.substr(before - 5, 5) == "std::") {
    before -= 5;
  } else if (before >= 2 && code.substr(before - 2, 2) == "::" &&
             (before == 2 || (!IsNameChar(code[before - 3]) && code[before - 3] != '>'))) {
    before -= 2;  // the global one, ::name
  }
  if (before > 0) {
    const char c = code[before - 1];
    if (IsNameChar(c) || c == '.' || c == '>' || c == ':') return false;
  }
  const std::size_t after = at + length;
  return after >= code.size() || !IsNameChar(code[after]);
}

struct Call {
  std::string_view name;
  std::initializer_list<std::string_view> firstArgument;  // empty: any
};

// The first of the calls the code makes as free functions, or "".
std::string_view FirstCall(std::string_view code, std::initializer_list<Call> calls) {
  for (const Call& call : calls) {
    for (std::size_t at = code.find(call.name); at != std::string_view::npos;
         at = code.find(call.name, at + 1)) {
      if (!IsFreeName(code, at, call.name.size())) continue;
      std::size_t i = SkipSpaces(code, at + call.name.size());
      if (i >= code.size() || code[i] != '(') continue;
      i = SkipSpaces(code, i + 1);
      if (call.firstArgument.size() == 0) return call.name;
      for (std::string_view argument : call.firstArgument)
        if (code.substr(i, argument.size()) == argument) return call.name;
    }
  }
  return {};
}

// Whether the line calls one of the C library's random-number or clock functions: rand(),
// srand(...), time(nullptr | NULL | 0 | &...), clock(), gettimeofday(...), clock_gettime(...),
// as a free function (std:: or not), not as a member of something else.
bool CallsClockOrRandom(std::string_view line) {
  return !FirstCall(CodeOf(line), {{"rand", {")"}},
                                   {"srand", {}},
                                   {"time", {"nullptr", "NULL", "0", "&"}},
                                   {"clock", {")"}},
                                   {"gettimeofday", {}},
                                   {"clock_gettime", {}}})
              .empty();
}

// The file, environment or process-ending call or type the line uses, or "": files are opened
// only by the platform's file module (platform/file_io.h), the environment is read and the
// process ended only by the platform.
std::string_view FileEnvironmentOrExit(std::string_view line) {
  const std::string code = CodeOf(line);
  const std::string_view call =
      FirstCall(code, {{"fopen", {}},    {"freopen", {}},      {"fdopen", {}},        {"tmpfile", {}},
                       {"popen", {}},    {"open", {}},         {"openat", {}},        {"creat", {}},
                       {"opendir", {}},  {"getenv", {}},       {"secure_getenv", {}}, {"setenv", {}},
                       {"unsetenv", {}}, {"putenv", {}},       {"system", {}},        {"exit", {}},
                       {"_exit", {}},    {"_Exit", {}},        {"quick_exit", {}},    {"abort", {}},
                       {"atexit", {}},   {"at_quick_exit", {}}});
  if (!call.empty()) return call;
  // The file streams and the C library's file, whatever is done with them.
  for (std::string_view type : {"fstream", "ifstream", "ofstream", "basic_fstream", "basic_ifstream",
                                "basic_ofstream", "filebuf", "FILE", "filesystem"})
    for (std::size_t at = code.find(type); at != std::string::npos; at = code.find(type, at + 1))
      if (IsFreeName(code, at, type.size())) return type;
  return {};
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

// A CMake command of a list: its name, its words, and the line it begins on.
struct CMakeCommand {
  std::string name;
  std::vector<std::string> words;
  int line;
};

// The commands of a CMake list's text, comments left out. Enough of the language for the lists of
// this tree: unquoted and quoted words, no brackets, no nested parentheses in the commands read.
std::vector<CMakeCommand> CMakeCommands(const std::string& text) {
  std::vector<CMakeCommand> commands;
  std::string clean;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i == text.size()) break;
    }
    clean += text[i];
  }
  for (const char* name : {"add_library", "target_link_libraries"}) {
    const std::string open = std::string(name) + "(";
    for (std::size_t at = clean.find(open); at != std::string::npos; at = clean.find(open, at + 1)) {
      if (at > 0 && IsNameChar(clean[at - 1])) continue;
      const std::size_t end = clean.find(')', at);
      if (end == std::string::npos) break;
      CMakeCommand command{
          name, {}, 1 + int(std::count(clean.begin(), clean.begin() + std::ptrdiff_t(at), '\n'))};
      std::istringstream words(clean.substr(at + open.size(), end - at - open.size()));
      for (std::string word; words >> word;) {
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
          word = word.substr(1, word.size() - 2);
        command.words.push_back(word);
      }
      commands.push_back(std::move(command));
    }
  }
  return commands;
}

// Every CMake list of the tree (CMakeLists.txt and *.cmake), with its path relative to the root;
// the build folders and the page's node modules are not the tree's.
std::vector<std::string> CMakeLists() {
  const fs::path root(BINORA_SOURCE_DIR);
  std::vector<std::string> lists;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() &&
        (name.starts_with(".") || name.starts_with("build") || name == "node_modules")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && (name == "CMakeLists.txt" || it->path().extension() == ".cmake"))
      lists.push_back(fs::relative(it->path(), root).generic_string());
  }
  std::sort(lists.begin(), lists.end());
  return lists;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A source word of a list as a path from the root: relative to the list's folder, or, in a .cmake
// file that the top list includes, to the root; ${CMAKE_SOURCE_DIR}/ and ${CMAKE_CURRENT_SOURCE_DIR}/
// as they say.
std::string SourcePath(const std::string& list, std::string word) {
  const fs::path root(BINORA_SOURCE_DIR);
  const fs::path folder = fs::path(list).parent_path();
  for (const char* prefix : {"${CMAKE_SOURCE_DIR}/", "${PROJECT_SOURCE_DIR}/"})
    if (word.starts_with(prefix)) return word.substr(std::string(prefix).size());
  if (word.starts_with("${CMAKE_CURRENT_SOURCE_DIR}/")) word = word.substr(28);
  if (fs::exists(root / folder / word)) return (folder / word).lexically_normal().generic_string();
  return fs::path(word).lexically_normal().generic_string();
}

// The tree's library targets and the library of the table their sources belong to ("" for one
// whose sources lie outside every library, as the tests' and tools' own, or that has none).
struct Targets {
  std::map<std::string, std::string> library;
  std::vector<Finding> faults;
};
Targets LibraryTargets(const std::vector<std::string>& lists) {
  const fs::path root(BINORA_SOURCE_DIR);
  Targets targets;
  for (const std::string& list : lists) {
    for (const CMakeCommand& c : CMakeCommands(ReadText(root / list))) {
      if (c.name != "add_library" || c.words.empty()) continue;
      std::set<std::string> libraries;
      for (std::size_t i = 1; i < c.words.size(); ++i) {
        const std::string& w = c.words[i];
        if (w == "STATIC" || w == "SHARED" || w == "OBJECT" || w == "INTERFACE" || w == "MODULE") continue;
        libraries.insert(LibraryOf(SourcePath(list, w)));
      }
      if (libraries.size() > 1)
        targets.faults.push_back({list, c.line, c.words[0] + " builds the sources of more than one library"});
      targets.library[c.words[0]] = libraries.size() == 1 ? *libraries.begin() : "";
    }
  }
  return targets;
}

// Whether a word of target_link_libraries names no library but says how the next ones are linked.
bool IsLinkKeyword(const std::string& word) {
  return word == "PUBLIC" || word == "PRIVATE" || word == "INTERFACE" || word == "LINK_PUBLIC" ||
         word == "LINK_PRIVATE";
}

// Why a library may not link `linked`, or "". A target of the tree must be an allowed edge; any
// other library (SDL, libpng) is the machine's, which only the platform reaches.
std::string LinkFault(const Targets& targets, const std::string& from, const std::string& linked) {
  if (linked.starts_with("$")) return "a link the boundary test cannot follow";
  const auto known = targets.library.find(linked);
  if (known == targets.library.end())
    return from == "platform" || from.starts_with("platform/")
               ? ""
               : "an outside library, which only the platform links";
  return EdgeFault(from, known->second);
}

// Every link of a library, in every CMake list of the tree, follows the table: a library's list
// links only libraries below it.
TEST(LibraryStack, CMakeLinksFollowTheAllowedEdges) {
  const fs::path root(BINORA_SOURCE_DIR);
  const std::vector<std::string> lists = CMakeLists();
  const Targets targets = LibraryTargets(lists);
  std::vector<Finding> found = targets.faults;
  for (const std::string& list : lists) {
    for (const CMakeCommand& c : CMakeCommands(ReadText(root / list))) {
      if (c.name != "target_link_libraries" || c.words.empty()) continue;
      const auto target = targets.library.find(c.words[0]);
      if (target == targets.library.end() || target->second.empty()) continue;  // a program or a test
      for (std::size_t i = 1; i < c.words.size(); ++i) {
        if (IsLinkKeyword(c.words[i])) continue;
        const std::string fault = LinkFault(targets, target->second, c.words[i]);
        if (!fault.empty())
          found.push_back({list, c.line, target->second + " links " + c.words[i] + "  (" + fault + ")"});
      }
    }
  }
  EXPECT_TRUE(found.empty()) << Describe(found);
  // Every library of the table but the programs and the browser's is built by a target found.
  std::set<std::string> built;
  for (const auto& [name, library] : targets.library) built.insert(library);
  for (const auto& [library, allowed] : AllowedEdges())
    if (library != "programs" && library != "web") {
      EXPECT_TRUE(built.contains(library)) << library << " has no target";
    }
}

// The CMake reader and the link rule, on lists that must and must not pass.
TEST(LibraryStack, TheLinkRuleCatchesEachWrongLink) {
  Targets targets;
  for (const auto& [name, library] :
       std::initializer_list<std::pair<const char*, const char*>>{{"platform", "platform"},
                                                                  {"platform_png", "platform"},
                                                                  {"platform_replay", "platform/replay"},
                                                                  {"gfx", "gfx"},
                                                                  {"services", "services"},
                                                                  {"scores", "scores"},
                                                                  {"game", "game"},
                                                                  {"shell", "shell"},
                                                                  {"test_support", ""}})
    targets.library[name] = library;
  const struct {
    const char* from;
    const char* linked;
    bool allowed;
  } cases[] = {
      {"gfx", "platform", true},
      {"scores", "services", true},
      {"shell", "game", true},
      {"platform/replay", "platform_png", true},
      {"platform", "PNG::PNG", true},
      {"gfx", "services", false},            // upwards
      {"services", "scores", false},         // upwards
      {"gfx", "platform_replay", false},     // a backend
      {"game", "test_support", false},       // outside every library
      {"gfx", "PNG::PNG", false},            // the machine's
      {"scores", "SDL2::SDL2", false},       // the machine's
      {"services", "${EXTRA_LIBS}", false},  // not readable
  };
  for (const auto& c : cases)
    EXPECT_EQ(LinkFault(targets, c.from, c.linked).empty(), c.allowed) << c.from << " links " << c.linked;
  const std::vector<CMakeCommand> commands = CMakeCommands(
      "# add_library(commented STATIC x.cpp)\n"
      "add_library(gfx STATIC screen.cpp\n  font.cpp)  # the pictures\n"
      "target_link_libraries(gfx PUBLIC platform\n  PRIVATE \"PNG::PNG\")\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].words, (std::vector<std::string>{"gfx", "STATIC", "screen.cpp", "font.cpp"}));
  EXPECT_EQ(commands[1].words,
            (std::vector<std::string>{"gfx", "PUBLIC", "platform", "PRIVATE", "PNG::PNG"}));
  EXPECT_EQ(commands[1].line, 4);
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
       {"platform", "gfx", "services", "scores", "game", "shell", "web", "tools", "tests", "bench", "fuzz"}) {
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
      if ((include && IsMachineHeader(include->header)) ||
          (!include && (CallsClockOrRandom(line) || !FileEnvironmentOrExit(line).empty())))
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
  for (const char* header :
       {"SDL.h", "SDL2/SDL.h", "emscripten.h", "emscripten/html5.h", "chrono", "thread", "ctime", "time.h",
        "sys/time.h", "fstream", "filesystem", "fcntl.h", "unistd.h", "dirent.h", "sys/stat.h", "sys/file.h"})
    EXPECT_TRUE(IsMachineHeader(header)) << header;
  for (const char* header : {"atomic", "cstdint", "platform/ticks.h", "threads.cpp", "platform/file_io.h",
                             "cstdio", "iostream", "sstream"})
    EXPECT_FALSE(IsMachineHeader(header)) << header;
  // Each form of a file, environment or exit call, and the name it is found as.
  const struct {
    const char* line;
    const char* found;
  } forbidden[] = {
      {"FILE* f = std::fopen(name, \"rb\");", "fopen"},
      {"std::freopen(\"log\", \"w\", stdout);", "freopen"},
      {"auto* f = fdopen(fd, \"r\");", "fdopen"},
      {"std::tmpfile ();", "tmpfile"},
      {"popen(\"ls\", \"r\");", "popen"},
      {"const int fd = ::open(path, O_RDONLY);", "open"},
      {"int fd = open(path, O_RDONLY);", "open"},
      {"openat(dir, name, 0);", "openat"},
      {"creat(name, 0644);", "creat"},
      {"DIR* d = opendir(\".\");", "opendir"},
      {"std::ifstream in(path, std::ios::binary);", "ifstream"},
      {"std::ofstream(path) << text;", "ofstream"},
      {"std::fstream both;", "fstream"},
      {"std::basic_ifstream<char> in;", "basic_ifstream"},
      {"std::filebuf buffer;", "filebuf"},
      {"std::FILE* out = nullptr;", "FILE"},
      {"namespace fs = std::filesystem;", "filesystem"},
      {"if (const char* home = std::getenv(\"HOME\"))", "getenv"},
      {"secure_getenv(\"HOME\");", "secure_getenv"},
      {"setenv(\"LANG\", \"C\", 1);", "setenv"},
      {"unsetenv(\"LANG\");", "unsetenv"},
      {"putenv(entry);", "putenv"},
      {"std::system(\"rm x\");", "system"},
      {"  exit(1);", "exit"},
      {"std::exit(exits::CannotCreate);", "exit"},
      {"std::_Exit(code);", "_Exit"},
      {"::_exit(0);", "_exit"},
      {"std::quick_exit(2);", "quick_exit"},
      {"std::abort();", "abort"},
      {"std::atexit([] { Flush(); });", "atexit"},
      {"at_quick_exit(Flush);", "at_quick_exit"},
  };
  for (const auto& f : forbidden) EXPECT_EQ(FileEnvironmentOrExit(f.line), f.found) << f.line;
  for (const char* line :
       {"platform::ExitProcess(0, reason);", "if (auto* exit = std::get_if<CommandLineExit>(&o))",
        "return platform::Finish(*exit);", "stream_.OpenBytes(data, size);", "dialog.open(1);",
        "file->open();", "files::ReadWholeFile(name, limit);", "platform::files::OpenInPlace(name);",
        "// fopen(name) would open it here", "ErrorLine(\"cannot fopen(x) or exit(1)\");",
        "const char c = '(';  // exit(", "WayOut::exit(3);", "Machine<1>::open(x);", "int profile = 0;",
        "std::string exitText;", "reopen(x);", "ShowFILEs();", "FILE_NAME;"})
    EXPECT_TRUE(FileEnvironmentOrExit(line).empty()) << line;
  EXPECT_EQ(CodeOf("Say(\"a \\\"//\\\" b\"); // c"), "Say(\"\"); ");
  EXPECT_EQ(IncludeOf(" #  include \"gfx/screen.h\" // x")->header, "gfx/screen.h");
  EXPECT_FALSE(IncludeOf("// #include \"gfx/screen.h\"").has_value());
}

}  // namespace
