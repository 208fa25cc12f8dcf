// The replay backend: virtual clock, scripted mouse and keys, shots, and the time limit.
#include "platform/replay_backend.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/file_io.h"
#include "platform/replay_shot.h"

namespace platform::replay {

namespace {
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kTimerClock = 1193181;  // the interval timer's input clock, Hz
constexpr std::uint64_t kTickDivisor = 11931;   // its count per tick
constexpr std::uint64_t kTickNumerator = kTickDivisor * 1'000'000'000;  // ns x timer clock per tick
constexpr std::uint32_t kHundredthsPerDay = 24u * 3600u * 100u;
}  // namespace

std::uint64_t TickDueNs(std::uint64_t n) {
  // Split n so that no product overflows: (q * clock + r) * numerator / clock.
  std::uint64_t q = n / kTimerClock, r = n % kTimerClock;
  return q * kTickNumerator + (r * kTickNumerator + kTimerClock - 1) / kTimerClock;
}

ReplayBackend::ReplayBackend(ReplayScript script)
    : script_(std::move(script)), limitNs_(script_.limitMs * NsPerMs), palette_(DefaultVgaPalette()) {
  mouse_.x = 320;
  mouse_.y = 100;
}

void ReplayBackend::SetGraphicsMode() {
  graphics_ = true;
  palette_ = DefaultVgaPalette();
}

void ReplayBackend::SetDacEntry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t* e = &palette_[3 * std::size_t(index)];
  e[0] = r & 63;
  e[1] = g & 63;
  e[2] = b & 63;
}

bool ReplayBackend::ResetMouse() {
  if (script_.noMouse) return false;
  mouse_.x = 320;
  mouse_.y = 100;
  releases_ = {};
  return true;
}

void ReplayBackend::WarpMouse(std::uint16_t x, std::uint16_t y) {
  mouse_.x = x;
  mouse_.y = y;
}

LeftReleases ReplayBackend::TakeLeftReleases() {
  LeftReleases r = releases_;
  releases_.count = 0;
  return r;
}

void ReplayBackend::BeforeMouseCall() {
  AdvanceTo(now_ + PollStepNs);
  HonourBreak();
}

bool ReplayBackend::KeyWaiting() {
  AdvanceTo(now_ + PollStepNs);
  HonourBreak();
  return !keys_.empty();
}

std::uint8_t ReplayBackend::ReadKey() {
  HonourBreak();
  while (keys_.empty()) {
    // Nothing typed yet: on to the next thing the script does (or to the time limit).
    std::uint64_t next =
        nextEvent_ < script_.events.size() ? script_.events[nextEvent_].timeMs * NsPerMs : limitNs_;
    if (next == kNever) ExitProcess(124);  // waiting for a key during the time limit's own shut-down
    AdvanceTo(std::max(next, now_));
    HonourBreak();
  }
  std::uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

void ReplayBackend::FlushKeys() {
  HonourBreak();
  keys_.clear();
}

void ReplayBackend::StartTicks(void (*handler)()) {
  tickHandler_ = handler;
  tickStartNs_ = now_;
  ticksFired_ = 0;
}

std::uint32_t ReplayBackend::TimeOfDayHundredths() {
  return std::uint32_t((script_.clockHundredths + now_ / (10 * NsPerMs)) % kHundredthsPerDay);
}

void ReplayBackend::AdvanceTo(std::uint64_t t) {
  for (;;) {
    std::uint64_t tick = tickHandler_ ? tickStartNs_ + TickDueNs(ticksFired_ + 1) : kNever;
    std::uint64_t event =
        nextEvent_ < script_.events.size() ? script_.events[nextEvent_].timeMs * NsPerMs : kNever;
    std::uint64_t due = std::min({tick, event, limitNs_});
    if (due > t) break;
    now_ = std::max(now_, due);
    // At one moment: the tick first, then the script's events, then the limit.
    if (due == tick) {
      ++ticksFired_;
      tickHandler_();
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
      mouse_.x = std::uint16_t(2 * e.x);
      mouse_.y = e.y;
      break;
    case EventKind::Down:
      mouse_.buttons |= e.button;
      break;
    case EventKind::Up:
      if (e.button == ButtonLeft && (mouse_.buttons & ButtonLeft)) {
        ++releases_.count;
        releases_.x = mouse_.x;
        releases_.y = mouse_.y;
      }
      mouse_.buttons &= std::uint16_t(~e.button);
      break;
    case EventKind::Key:
      for (char c : e.keys) keys_.push_back(static_cast<std::uint8_t>(c));
      break;
    case EventKind::Break:
      breakPending_ = true;
      break;
    case EventKind::Close:
      detail::RaiseClose();
      break;
    case EventKind::Shot:
      WriteShot(e);
      break;
  }
}

void ReplayBackend::HonourBreak() {
  if (!breakPending_) return;
  breakPending_ = false;
  detail::RaiseBreak();
}

void ReplayBackend::TimeLimit() {
  limitNs_ = kNever;  // the shut-down may wait too; the limit is not reached twice
  detail::RunShutDown();
  ErrorLine("replay: time limit");
  ExitProcess(124);
}

void ReplayBackend::WriteShot(const ScriptEvent& e) {
  const std::uint8_t* pixels = graphics_ ? frameBuffer_ : nullptr;
  std::string bytes = EncodeShot(e.format, pixels, palette_);
  // Written beside under a new name and renamed into place, so that no shot is ever seen
  // half-written and nothing is written through a link planted at the temporary's name.
  if (platform::files::WriteWholeFile(e.file, bytes, false) < 0)
    ErrorLine("replay: line " + std::to_string(e.line) + ": cannot write " + e.file);
}

std::unique_ptr<Backend> MakeReplayBackend(ReplayScript script) {
  return std::make_unique<ReplayBackend>(std::move(script));
}

}  // namespace platform::replay
