// How a backend paces the polls of an idle game. A loop that has polled PollsPerTick times since
// the last tick or input event with nothing new to see may sleep until the next tick or event:
// the game's loops only need to see every tick (a pass is two driver calls, so each tick still
// gets two passes), and an idle game then wakes about a hundred times a second instead of
// spinning a whole core.
#pragma once

#include <cstdint>

namespace platform {

class IdlePacing {
 public:
  static constexpr int PollsPerTick = 4;

  // Called at every poll with the ticks delivered and the events taken in so far (counts that
  // only grow): true when this poll may sleep.
  bool MaySleep(std::uint64_t ticks, std::uint64_t events) {
    if (ticks != ticksSeen_ || events != eventsSeen_) {
      ticksSeen_ = ticks;
      eventsSeen_ = events;
      idlePolls_ = 0;
      return false;
    }
    if (++idlePolls_ < PollsPerTick) return false;
    idlePolls_ = 0;
    return true;
  }

 private:
  std::uint64_t ticksSeen_ = 0, eventsSeen_ = 0;
  int idlePolls_ = 0;
};

}  // namespace platform
