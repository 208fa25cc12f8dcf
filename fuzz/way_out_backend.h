// A silent backend for the fuzz targets: it records what the loaders print and turns every way
// out of the program into an exception, so that one fuzz run can observe thousands of them.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "tests/support/scripted_input.h"

namespace binora::fuzz {

// Thrown where the process would have ended; the exit code is what the way out printed before.
struct WayOut {};

class WayOutBackend final : public ::binora::testing::ScriptedInput {
 public:
  WayOutBackend() { keyWhenNoneTyped = 27; }
  std::vector<std::string> consoleLines, errorLines;
  int dacWrites = 0;
  int dacWritesOf[256] = {};
  std::uint8_t dac[256][3] = {};

  void Clear() {
    consoleLines.clear();
    errorLines.clear();
    dacWrites = 0;
    for (int& n : dacWritesOf) n = 0;
  }

  void DacEntryWritten(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    ++dacWrites;
    ++dacWritesOf[index];
    dac[index][0] = r;
    dac[index][1] = g;
    dac[index][2] = b;
  }
  void ConsoleLine(std::string_view text) override { consoleLines.emplace_back(text); }
  void ErrorLine(std::string_view text) override { errorLines.emplace_back(text); }
  // ExitProcess calls this just before the process would end.
  void Shutdown(const platform::ProcessExit&) override { throw WayOut{}; }
};

// Installs the backend once.
inline WayOutBackend& InstallWayOutBackend() {
  static WayOutBackend* backend = [] {
    auto owned = std::make_unique<WayOutBackend>();
    WayOutBackend* raw = owned.get();
    platform::InstallBackend(std::move(owned));
    return raw;
  }();
  return *backend;
}

// The loaders read their data file under its game name from the current directory, so the target
// works in a scratch directory of its own, removed at exit. The fuzzer's own paths (corpus
// directories, inputs, where crashing inputs go) are made absolute first, before it reads them.
inline void MoveIntoScratchDir(int* argc, char*** argv) {
  namespace fs = std::filesystem;
  static const fs::path home = fs::current_path();
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  bool artifactPrefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    if (i > 0 && !a.empty() && a[0] != '-' && fs::path(a).is_relative()) a = (home / a).string();
    for (std::string flag : {"-artifact_prefix=", "-exact_artifact_path="})
      if (a.rfind(flag, 0) == 0) {
        artifactPrefix = true;
        std::string value = a.substr(flag.size());
        if (fs::path(value).is_relative()) a = flag + (home / value).string();
      }
    args.push_back(a);
  }
  if (!artifactPrefix) args.push_back("-artifact_prefix=" + home.string() + "/");
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();

  // In memory where the system has such a place: the file is rewritten for every input.
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("binora-fuzz-" + std::to_string(long{::getpid()}));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec) fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "fuzz: no scratch directory: %s\n", ec.message().c_str());
    std::abort();
  }
  std::atexit([] {
    std::error_code ignored;
    fs::current_path(home, ignored);
    fs::remove_all(dir, ignored);
  });
}

inline void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", name);
    std::abort();
  }
}

// A broken promise of the code under test: report it and crash, so that the input is kept.
[[noreturn]] inline void Fault(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace binora::fuzz
