// The replay backend: virtual clock, the script's events fed into the machine, shots, and the
// time limit.
#include "platform/replay/backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/replay/shot.h"

namespace platform::replay {

namespace {
constexpr std::uint32_t kHundredthsPerDay = 24u * 3600u * 100u;
}  // namespace

ReplayBackend::ReplayBackend(ReplayScript script)
    : script_(std::move(script)), limitNs_(script_.limitMs * NsPerMs) {}

std::uint32_t ReplayBackend::TimeOfDayHundredths() {
  return std::uint32_t((script_.clockHundredths + now_ / (10 * NsPerMs)) % kHundredthsPerDay);
}

std::uint64_t ReplayBackend::NextEventNs() const {
  return nextEvent_ < script_.events.size() ? script_.events[nextEvent_].timeMs * NsPerMs : NeverNs;
}

void ReplayBackend::WaitForInput() {
  // Nothing typed yet: on to the next thing the script does (or to the time limit).
  std::uint64_t next = std::min(NextEventNs(), limitNs_);
  if (next == NeverNs) ExitProcess(124);  // waiting for a key during the time limit's own shut-down
  AdvanceTo(std::max(next, now_));
}

void ReplayBackend::AdvanceThrough(std::uint64_t t) {
  for (;;) {
    const std::uint64_t tick = NextTickDueNs(), event = NextEventNs();
    const std::uint64_t due = std::min({tick, event, limitNs_});
    dueNs_ = due;
    if (due > t) break;
    dueNs_ = 0;  // whatever fires may start or stop the ticks, or end the limit
    now_ = std::max(now_, due);
    // At one moment: the tick first, then the script's events, then the limit.
    if (due == tick) {
      DeliverNextTick();
    } else if (due == event) {
      // Taken off the list before it runs: a close never comes back, whatever its handler does.
      Fire(script_.events[nextEvent_++]);
    } else {
      TimeLimit();
    }
  }
  now_ = std::max(now_, t);
}

void ReplayBackend::Fire(const ScriptEvent& e) {
  switch (e.kind) {
    case EventKind::Move:
      PointerMoved(2 * e.x, e.y);
      break;
    case EventKind::Down:
      ButtonDown(e.button);
      break;
    case EventKind::Up:
      ButtonUp(e.button);
      break;
    case EventKind::Key:
      KeyPressed(e.keys);
      break;
    case EventKind::Break:
      BreakRequested();
      break;
    case EventKind::Close:
      WindowClosed();
      break;
    case EventKind::Shot:
      WriteShot(e);
      break;
  }
}

void ReplayBackend::TimeLimit() {
  limitNs_ = NeverNs;  // the shut-down may wait too; the limit is not reached twice
  RunShutDown();
  ErrorLine("replay: time limit");
  ExitProcess(124);
}

void ReplayBackend::WriteShot(const ScriptEvent& e) {
  // The shot shows the picture as a backend presents it: what the game reported writing.
  TakeFrame();
  const std::uint8_t* pixels = display.Graphics ? display.Shown.data() : nullptr;
  std::string bytes = EncodeShot(e.format, pixels, display.Dac);
  // Written beside under a new name and renamed into place, so that no shot is ever seen
  // half-written and nothing is written through a link planted at the temporary's name.
  const std::string path = script_.shotFolder.empty() ? e.file : script_.shotFolder + "/" + e.file;
  if (bytes.empty() || platform::files::WriteWholeFile(path, bytes, false) < 0)
    ErrorLine("replay: line " + std::to_string(e.line) + ": cannot write " + e.file);
}

std::unique_ptr<Backend> MakeReplayBackend(ReplayScript script) {
  return std::make_unique<ReplayBackend>(std::move(script));
}

}  // namespace platform::replay
