// A replay watched in a window (binora-replay --window): the script plays at the wall clock's
// pace, shown as the desktop shows the game, with keys to pause it and to run it faster.
#pragma once

#include <memory>
#include <string>

#include "platform/replay_watcher.h"

namespace platform::desktop {

// The keys of the window, as its title tells them.
//   Space  pause, and go on
//   +      twice as fast (up to 64 times the real speed); -  half as fast again; 1  real speed
// Closing the window lets the rest of the replay run at full speed without it.
// When no window can be opened, failure says why and the result is null.
std::unique_ptr<ReplayWatcher> OpenWatchWindow(std::string& failure);

}  // namespace platform::desktop
