// A game recorded as a replay script, on the virtual clock the desktop runs on meanwhile.
#include "platform/desktop/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"
#include "platform/input_feed.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/quiet_wake.h"
#include "platform/script/line_forms.h"
#include "platform/script/writer.h"

namespace platform::desktop {

namespace files = platform::files;
using script::EventKind;
using script::ScriptEvent;

namespace {

// The longest sleep while waiting with the ticks stopped.
constexpr std::uint64_t LongestSleepNs = 10'000'000;

}  // namespace

// --- The recording ------------------------------------------------------------------------------

int OpenRecordingFile(const std::string& path) {
  const files::InPlaceFile file = files::OpenInPlace(path);
  if (file.Handle < 0)
    std::fprintf(stderr, "binora: cannot write %s: %s\n", path.c_str(),
                 files::InPlaceProblemText(file).c_str());
  return file.Handle;
}

RecordingClock::~RecordingClock() {
  if (fd_ >= 0) close(fd_);
}

bool RecordingClock::Start(int handle, std::uint32_t clockHundredths, bool noMouse, Language language) {
  // Written in place as the game goes, line by line, and never renamed: a recording that ends in
  // a crash is there up to its last line.
  fd_ = handle;
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  clockHundredths_ = clockHundredths - clockHundredths % 100;
  Write("# A game of Binora 2 recorded with binora --record: play it back with binora-replay.\n");
  Write(script::ClockLine(clockHundredths_));
  limitMs_ = RecordingLimitMarginMs;
  const std::string limit = script::LimitLine(limitMs_);
  limitAt_ = end_ + limit.size() - 1 - script::LimitDigits;
  Write(limit);
  if (noMouse) Write("0 nomouse\n");
  // The answers to the questions are the language's keys: the replay must speak it too.
  if (language != Language::Greek) Write("0 language " + std::string(LanguageCode(language)) + "\n");
  if (writeFailed_) {
    close(fd_);
    fd_ = -1;
    errno = writeError_;
    return false;
  }
  started_ = true;
  wallOffsetNs_ = host_.WallNs();
  return true;
}

void RecordingClock::Write(std::string_view bytes) {
  if (fd_ < 0 || writeFailed_) return;
  // Straight into the file, a line at a time: what was played is kept whatever ends the program.
  while (!bytes.empty()) {
    const ssize_t n = pwrite(fd_, bytes.data(), bytes.size(), off_t(end_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      WriteFailed(n < 0 ? errno : ENOSPC);
      return;
    }
    bytes.remove_prefix(std::size_t(n));
    end_ += std::uint64_t(n);
  }
}

void RecordingClock::WriteFailed(int error) {
  writeFailed_ = true;
  writeError_ = error;
  // Said once, and the game goes on; before the game starts, Start tells it.
  if (started_)
    std::fprintf(stderr, "binora: the recording cannot be written any further: %s\n", std::strerror(error));
}

void RecordingClock::KeepLimit(bool always) {
  const std::uint64_t nowMs = ClockNs() / NsPerMs;
  if (fd_ < 0 || writeFailed_ || (!always && nowMs + RecordingLimitMarginMs / 2 < limitMs_)) return;
  limitMs_ = std::min(nowMs + RecordingLimitMarginMs, script::MaxTimeMs);
  const std::string limit = script::LimitLine(limitMs_);
  const std::string_view digits =
      std::string_view(limit).substr(limit.size() - 1 - script::LimitDigits, script::LimitDigits);
  const ssize_t n = pwrite(fd_, digits.data(), digits.size(), off_t(limitAt_));
  if (n != ssize_t(digits.size())) WriteFailed(n < 0 ? errno : ENOSPC);
}

void RecordingClock::Finish() {
  KeepLimit(true);
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void RecordingClock::Add(ScriptEvent e) {
  // After a quiet sleep the clock catches up with the wall clock: the input is the game's at the
  // moment it was made, not at the moment the clock had reached.
  e.TimeMs = InputMs(std::max(ClockNs(), PaceNs()));
  Write(script::EventLine(e));
  coming_.push_back(std::move(e));
  Rethink();
}

void RecordingClock::Move(int x, int y) {
  ScriptEvent e;
  e.Kind = EventKind::Move;
  e.X = std::uint16_t(std::clamp(x, 0, ScreenWidth - 1));
  e.Y = std::uint16_t(std::clamp(y, 0, ScreenHeight - 1));
  // Where the pointer is by the time it comes: after the moves still coming, else where it is.
  int atX = mouseDriver.X / 2, atY = mouseDriver.Y;
  for (const ScriptEvent& c : coming_)
    if (c.Kind == EventKind::Move) atX = c.X, atY = c.Y;
  if (e.X == atX && e.Y == atY) return;
  Add(e);
}

void RecordingClock::Press(std::uint16_t button) {
  if (!button) return;
  ScriptEvent e;
  e.Kind = EventKind::Down;
  e.Button = button;
  Add(e);
}

void RecordingClock::Release(std::uint16_t button) {
  if (!button) return;
  ScriptEvent e;
  e.Kind = EventKind::Up;
  e.Button = button;
  Add(e);
}

void RecordingClock::Keys(std::string_view characters, std::uint8_t place) {
  // A key the script cannot write is not given to the game either: the replay must see what
  // the game saw.
  for (const std::string& key : script::SplitKeys(characters)) {
    if (script::KeyScriptText(key, place).empty()) continue;
    ScriptEvent e;
    e.Kind = EventKind::Key;
    e.Keys = key;
    e.Place = place;
    Add(e);
  }
}

void RecordingClock::Break() {
  ScriptEvent e;
  e.Kind = EventKind::Break;
  Add(e);
}

void RecordingClock::Close() {
  // The window's close comes as more than one event; the first ends the game.
  if (closeWritten_) return;
  closeWritten_ = true;
  ScriptEvent e;
  e.Kind = EventKind::Close;
  Add(e);
}

void RecordingClock::Shot(const std::string& file) {
  ScriptEvent e;
  e.Kind = EventKind::Shot;
  e.File = file;
  e.Format = script::ShotFormat::Png;
  Add(e);
}

bool RecordingClock::PressComing() const {
  return std::any_of(coming_.begin(), coming_.end(),
                     [](const ScriptEvent& e) { return e.Kind == EventKind::Down; });
}

bool RecordingClock::EndComing() const {
  return std::any_of(coming_.begin(), coming_.end(), [](const ScriptEvent& e) {
    return e.Kind == EventKind::Break || e.Kind == EventKind::Close;
  });
}

std::uint64_t RecordingClock::NextEventNs() const {
  return coming_.empty() ? NeverNs : coming_.front().TimeMs * NsPerMs;
}

void RecordingClock::FireNextEvent() {
  const ScriptEvent e = std::move(coming_.front());
  coming_.pop_front();
  if (e.Kind == EventKind::Shot) {
    host_.TakeShot(e.File);
  } else {
    FeedInput(e);
  }
}

void RecordingClock::TimeLimit() {
  // A recording runs on without a limit; the clock never reaches one.
  std::abort();
}

// --- Pacing -------------------------------------------------------------------------------------

std::uint64_t RecordingClock::PaceNs() {
  const std::uint64_t now = ClockNs();
  std::uint64_t wall = host_.WallNs() - wallOffsetNs_;
  // A sleep to the tick the waiting loop named is caught up on, not given up as a stall.
  const std::uint64_t allowed = std::max(now, quietUntilNs_) + MaxBehindNs;
  if (wall > allowed) {
    wallOffsetNs_ += wall - allowed;
    wall = allowed;
  }
  return wall;
}

std::uint64_t RecordingClock::QuietUntilNs() {
  if (!coming_.empty() || !QuietWakeHolds()) return NeverNs;
  quietUntilNs_ = QuietWakeDueNs(ClockNs());
  return quietUntilNs_;
}

void RecordingClock::SleepUntil(std::uint64_t untilNs) {
  const std::uint64_t wall = PaceNs();
  if (untilNs > wall) host_.SleepOnWindow(untilNs - wall);
}

void RecordingClock::Poll() {
  host_.LookAtWindow(false);
  Step();
  KeepLimit();
  // A loop that polls runs ahead of the wall clock; it is held back to it. While nothing it reads
  // changes before a tick it named, it sleeps to that tick or the first input, and its polls then
  // catch up with the wall clock at once.
  if (ClockNs() > PaceNs() + MaxAheadNs && !EndComing()) {
    const std::uint64_t quiet = QuietUntilNs();
    if (quiet != NeverNs) {
      SleepUntil(quiet);
    } else if (!AnotherPassFirst()) {
      SleepUntil(ClockNs());
    }
  }
}

void RecordingClock::Delay(std::uint16_t ms) {
  const std::uint64_t end = ClockNs() + std::uint64_t(ms) * NsPerMs;
  // As the replay's one move to the end: the ticks and the input that fall due on the way fire
  // in time order, whether the clock gets there in one step or in many.
  while (ClockNs() < end) {
    host_.LookAtWindow(true);
    const std::uint64_t wall = PaceNs();
    if (wall > ClockNs()) {
      AdvanceTo(std::min(end, wall));
    } else {
      SleepUntil(std::min({end, NextTickDueNs(), ClockNs() + LongestSleepNs}));
      if (EndComing()) AdvanceTo(std::min(end, NextEventNs()));
    }
  }
  KeepLimit();
}

void RecordingClock::WaitForInput() {
  // A key is waited for: nothing the game reads changes before one comes.
  NoChangeUntilInput();
  for (;;) {
    host_.LookAtWindow(true);
    if (!coming_.empty()) {
      // The replay's jump to its next line.
      AdvanceTo(std::max(NextMomentNs(), ClockNs()));
      KeepLimit();
      return;
    }
    // Nothing yet: the ticks go on with the wall clock while the player thinks.
    const std::uint64_t wall = PaceNs();
    if (wall > ClockNs()) {
      AdvanceTo(wall);
    } else {
      const std::uint64_t quiet = QuietUntilNs();
      SleepUntil(quiet != NeverNs ? quiet : std::min(NextTickDueNs(), ClockNs() + LongestSleepNs));
    }
  }
}

}  // namespace platform::desktop
