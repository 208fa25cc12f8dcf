// quiet_wake_replay SCRIPT: binora-replay's run of a script, watched for what the game's waiting
// loops say. While a loop's word holds (nothing it reads changes before the tick it named, or
// before input), the desktop and the browser sleep and show the picture only when they wake, so
// the picture must stand meanwhile: a change before the tick named would be shown late. The first
// change ends the run with exit code 99 and a line on standard error saying when; otherwise the
// run is the replay's own, to the byte (the golden tests compare it so).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/file_io.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/quiet_wake.h"
#include "platform/replay/backend.h"
#include "platform/script/script.h"
#include "shell/startup.h"
#include "tests/support/forwarding_backend.h"

namespace {

constexpr int QuietWakeBroken = 99;

// What a player sees: the picture (or the text screen) and its palette.
struct Seen {
  bool graphics = false;
  std::array<std::uint8_t, platform::VisibleBytes> pixels{};
  platform::DacPalette dac{};
  std::uint32_t consoleVersion = 0;

  static Seen Now() {
    Seen s;
    s.graphics = platform::display.Graphics;
    if (platform::display.FrameBuffer)
      std::copy_n(platform::display.FrameBuffer, s.pixels.size(), s.pixels.begin());
    s.dac = platform::display.Dac;
    s.consoleVersion = platform::console.Version;
    return s;
  }
  bool operator==(const Seen&) const = default;
};

class QuietWakeWatch final : public binora::testing::ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;

  void Poll(platform::InputCall call) override {
    ForwardingBackend::Poll(call);
    Check();
  }

 private:
  // At a poll where the word holds, a backend may sleep to the tick named: from then on, until
  // that tick or the first input, what the player sees must stand.
  void Check() {
    const std::uint64_t delivered = platform::tickSource.Schedule.Delivered;
    if (watch_ && platform::tickSource.Schedule.StartNs != watch_->scheduleStartNs) watch_.reset();
    if (watch_) {
      // The poll that delivers the tick named or the input has not yet let the game see it: the
      // picture must stand up to there. Between, it is looked at once a tick (64,000 bytes).
      const bool ends = delivered >= watch_->untilTick || platform::quietWake.Inputs != watch_->inputs;
      if ((ends || delivered != watch_->checkedAt) && !(Seen::Now() == watch_->seen)) Broken(delivered);
      watch_->checkedAt = delivered;
      if (ends) watch_.reset();
    }
    if (!watch_ && platform::QuietWakeHolds())
      watch_ = Watch{platform::quietWake.Last.UntilTick,
                     platform::quietWake.Inputs,
                     platform::tickSource.Schedule.StartNs,
                     delivered,
                     delivered,
                     Seen::Now()};
  }

  [[noreturn]] void Broken(std::uint64_t delivered) {
    const bool untilInput = watch_->untilTick == platform::QuietWake::UntilInput;
    std::fprintf(stderr,
                 "quiet_wake_replay: at %llu ms (tick %llu) the picture changed, since tick %llu where the "
                 "waiting loop said nothing would change %s%s\n",
                 static_cast<unsigned long long>(NowNs() / platform::NsPerMs),
                 static_cast<unsigned long long>(delivered), static_cast<unsigned long long>(watch_->saidAt),
                 untilInput ? "until input" : "before tick ",
                 untilInput ? "" : std::to_string(watch_->untilTick).c_str());
    platform::ExitAtOnce(QuietWakeBroken);
  }

  struct Watch {
    std::uint64_t untilTick, inputs, scheduleStartNs, saidAt, checkedAt;
    Seen seen;
  };
  std::optional<Watch> watch_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quiet_wake_replay SCRIPT\n", stderr);
    return 2;
  }
  const platform::files::FileBytes file =
      platform::files::ReadWholeFile(argv[1], platform::files::ScriptFileLimit);
  if (file.Problem != platform::files::ReadProblem::None) {
    std::fprintf(stderr, "quiet_wake_replay: cannot read %s\n", argv[1]);
    return 2;
  }
  auto parsed = platform::script::ParseReplayScript(file.View());
  auto* replay = std::get_if<platform::script::ReplayScript>(&parsed);
  if (!replay) {
    std::fprintf(stderr, "quiet_wake_replay: %s is not a replay script\n", argv[1]);
    return 2;
  }
  const platform::Language language = replay->Spoken;
  platform::InstallBackend(
      std::make_unique<QuietWakeWatch>(platform::replay::MakeReplayBackend(std::move(*replay), nullptr)));
  binora::shell::RunBinora(language);
}
