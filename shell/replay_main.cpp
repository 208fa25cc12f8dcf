// binora-replay SCRIPT: the whole game without a window, on a virtual clock, driven by a script.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "platform/exit_codes.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/replay/backend.h"
#include "platform/replay/command_line.h"
#include "platform/script/script.h"
#ifdef BINORA_WATCH_WINDOW
#include "platform/desktop/watch_window.h"
#endif
#include "services/way_out.h"
#include "shell/startup.h"

namespace {

// The whole script, or nothing after a line on standard error when it is not a regular file, is
// larger than a script may be (16 MiB) or cannot be read.
std::optional<std::string> ReadScript(const char* name) {
  const platform::files::FileBytes file =
      platform::files::ReadWholeFile(name, platform::files::ScriptFileLimit);
  if (file.Problem == platform::files::ReadProblem::TooLarge) {
    std::fprintf(stderr, "binora-replay: %s is larger than %zu bytes\n", name,
                 platform::files::ScriptFileLimit);
    return std::nullopt;
  }
  if (file.Problem != platform::files::ReadProblem::None) {
    std::fprintf(stderr, "binora-replay: cannot read %s\n", name);
    return std::nullopt;
  }
  return std::string(file.View());
}

// Memory that runs short before the game starts (a large script's events) ends here with the
// out-of-memory exit code; the game then installs its own way out, through the shut-down.
void OnOutOfMemoryBeforeTheGame() {
  std::fputs("binora-replay: out of memory\n", stderr);
  platform::ExitAtOnce(platform::exits::OutOfMemory);
}

// In place from the program's first line: before main, and before the static initializers of
// every library linked in (priority 101 comes first), which may allocate too.
[[gnu::constructor(101)]] void HandleMemoryFromTheStart() {
  std::set_new_handler(&OnOutOfMemoryBeforeTheGame);
}
}  // namespace

int main(int argc, char** argv) {
  auto options = platform::replay::ParseReplayCommandLine(argc, argv);
  if (auto* exit = std::get_if<platform::CommandLineExit>(&options)) return platform::Finish(*exit);
  const char* script = std::get<platform::replay::ReplayOptions>(options).Script.c_str();
  std::optional<std::string> text = ReadScript(script);
  if (!text) return platform::exits::NoInput;
  auto parsed = platform::script::ParseReplayScript(*text);
  if (auto* error = std::get_if<platform::script::ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", script, error->Line, error->Message.c_str());
    return platform::exits::Usage;
  }
  auto& replay = std::get<platform::script::ReplayScript>(parsed);
  replay.ShotFolder = std::get<platform::replay::ReplayOptions>(options).ShotFolder;
  const platform::Language language =
      std::get<platform::replay::ReplayOptions>(options).Spoken.value_or(replay.Spoken);
  std::unique_ptr<platform::ReplayWatcher> watcher;
  if (std::get<platform::replay::ReplayOptions>(options).Window) {
    std::string failure = "this binora-replay is built without the desktop";
#ifdef BINORA_WATCH_WINDOW
    watcher = platform::desktop::OpenWatchWindow(failure);
#endif
    if (!watcher) {
      std::fprintf(stderr, "binora-replay: cannot open a window: %s\n", failure.c_str());
      return platform::exits::Unavailable;
    }
  }
  platform::InstallBackend(platform::replay::MakeReplayBackend(std::move(replay), std::move(watcher)));
  binora::shell::RunBinora(language);
}
