// binora-replay SCRIPT: the whole game without a window, on a virtual clock, driven by a script.
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/replay_backend.h"
#include "platform/replay_script.h"
#include "shell/startup.h"

namespace {
constexpr int ExitNoInput = 66;  // the script cannot be read

// The whole file, or nothing when it cannot be opened or read to its end (a directory opens on
// some systems and fails only at the first read).
std::optional<std::string> ReadWholeFile(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return std::nullopt;
  std::string text;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  auto options = platform::ParseReplayCommandLine(argc, argv);
  if (auto* exit = std::get_if<platform::CommandLineExit>(&options)) return platform::Finish(*exit);
  const char* script = std::get<platform::ReplayOptions>(options).script.c_str();
  std::optional<std::string> text = ReadWholeFile(script);
  if (!text) {
    std::fprintf(stderr, "binora-replay: cannot read %s\n", script);
    return ExitNoInput;
  }
  auto parsed = platform::replay::ParseReplayScript(*text);
  if (auto* error = std::get_if<platform::replay::ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", script, error->line, error->message.c_str());
    return platform::kExitUsage;
  }
  platform::InstallBackend(
      platform::replay::MakeReplayBackend(std::move(std::get<platform::replay::ReplayScript>(parsed))));
  binora::RunBinora();
}
