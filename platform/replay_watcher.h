// Someone watching a replay as it plays (binora-replay --window, a window of the desktop's).
#pragma once

#include <cstdint>

namespace platform {

// Told each time the replay's clock has moved, it may hold the game back to its own pace, but
// never changes what the game does, so the shots, the files and the end are those of the run
// without it.
class ReplayWatcher {
 public:
  virtual ~ReplayWatcher() = default;
  // The clock stands at nowNs. False once the watcher has gone (its window closed): the rest of
  // the run goes on without it, at full speed.
  virtual bool ClockMoved(std::uint64_t nowNs) = 0;
};

}  // namespace platform
