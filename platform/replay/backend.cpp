// The replay backend: virtual clock, the script's events fed into the machine, shots, and the
// time limit.
#include "platform/replay/backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/exit_codes.h"
#include "platform/file_io.h"
#include "platform/input_feed.h"
#include "platform/platform.h"
#include "platform/replay/shot.h"

namespace platform::replay {

using script::EventKind;
using script::ReplayScript;
using script::ScriptEvent;

ReplayBackend::ReplayBackend(ReplayScript script, std::unique_ptr<ReplayWatcher> watcher)
    : VirtualClock(script.LimitMs * NsPerMs), script_(std::move(script)), watcher_(std::move(watcher)) {}

void ReplayBackend::Delay(std::uint16_t ms) {
  if (watcher_) {
    WatchedAdvanceTo(ClockNs() + std::uint64_t(ms) * NsPerMs);
  } else {
    Wait(ms);
  }
}

// In steps or at once, the clock fires the same ticks and events in the same order: nothing of
// the game runs in between.
void ReplayBackend::WatchedAdvanceTo(std::uint64_t t) {
  t = std::max(t, ClockNs());
  do {
    AdvanceTo(watcher_ ? std::min(t, ClockNs() + WatchStepNs) : t);
    if (watcher_) Watch();
  } while (ClockNs() < t);
}

void ReplayBackend::Watch() {
  if (!watcher_->ClockMoved(ClockNs())) watcher_.reset();
}

std::uint64_t ReplayBackend::NextEventNs() const {
  return nextEvent_ < script_.Events.size() ? script_.Events[nextEvent_].TimeMs * NsPerMs : NeverNs;
}

void ReplayBackend::WaitForInput() {
  // Nothing typed yet: on to the next thing the script does (or to the time limit).
  const std::uint64_t next = NextMomentNs();
  if (next == NeverNs)
    ExitProcess(exits::TimeLimit,
                ExitReason::Interrupted);  // waiting for a key during the time limit's own shut-down
  WatchedAdvanceTo(next);
}

void ReplayBackend::WaitForOtherProgram(std::uint16_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  Wait(ms);
}

void ReplayBackend::FireNextEvent() {
  // Taken off the list before it runs: a close never comes back, whatever its handler does.
  const ScriptEvent& e = script_.Events[nextEvent_++];
  if (e.Kind == EventKind::Shot) {
    WriteShot(e);
  } else {
    FeedInput(e);
  }
}

void ReplayBackend::TimeLimit() {
  RunShutDown();  // it may wait too; the limit is gone by now and is not reached twice
  ErrorLine("replay: time limit");
  ExitProcess(exits::TimeLimit, ExitReason::Interrupted);
}

void ReplayBackend::WriteShot(const ScriptEvent& e) {
  // The shot shows the picture as a backend presents it: what the game reported writing.
  TakeFrame();
  const std::uint8_t* pixels = display.Graphics ? display.Shown.data() : nullptr;
  std::string bytes = EncodeShot(e.Format, pixels, display.Dac);
  // Written beside under a new name and renamed into place, so that no shot is ever seen
  // half-written and nothing is written through a link planted at the temporary's name.
  const std::string path = script_.ShotFolder.empty() ? e.File : script_.ShotFolder + "/" + e.File;
  if (bytes.empty() || platform::files::WriteWholeFile(path, bytes, false) < 0)
    ErrorLine("replay: line " + std::to_string(e.Line) + ": cannot write " + e.File);
}

std::unique_ptr<Backend> MakeReplayBackend(ReplayScript script, std::unique_ptr<ReplayWatcher> watcher) {
  return std::make_unique<ReplayBackend>(std::move(script), std::move(watcher));
}

}  // namespace platform::replay
