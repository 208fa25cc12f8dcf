// binora-replay SCRIPT: the whole game without a window, on a virtual clock, driven by a script.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "platform/platform.h"
#include "platform/replay_backend.h"
#include "platform/replay_script.h"
#include "shell/startup.h"

namespace {
constexpr int ExitUsage = 64;    // a bad command line or a malformed script
constexpr int ExitNoInput = 66;  // the script cannot be read
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: binora-replay SCRIPT\n", stderr);
    return ExitUsage;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "binora-replay: cannot read %s\n", argv[1]);
    return ExitNoInput;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = platform::replay::ParseReplayScript(text);
  if (auto* error = std::get_if<platform::replay::ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], error->line, error->message.c_str());
    return ExitUsage;
  }
  platform::InstallBackend(platform::replay::MakeReplayBackend(std::move(std::get<platform::replay::ReplayScript>(parsed))));
  binora::RunBinora();
}
