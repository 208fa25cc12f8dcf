// The page's game clock: the page's milliseconds since start-up, less the time the tab spent
// hidden. A hidden tab stops the game's time (ticks, delays, countdowns) and a shown one takes
// it up where it stopped: the tab neither races the countdown after a stay in the background
// nor takes the player's seconds while nobody can see them.
#pragma once

#include <cstdint>

namespace platform::web {

class PausableClock {
 public:
  // The page's clock (performance.now()) when the game started.
  explicit PausableClock(double startMs) : startMs_(startMs) {}

  // The tab was hidden or shown at page time t (repeats change nothing).
  void Hide(double t);
  void Show(double t);
  bool Hidden() const { return hidden_; }

  // Game nanoseconds at page time t: never less than any earlier answer, even for a t that
  // comes before a pause already counted.
  std::uint64_t NowNs(double t);

 private:
  double startMs_;
  double pausedMs_ = 0;  // hidden time already over
  double hiddenAt_ = 0;
  bool hidden_ = false;
  std::uint64_t last_ = 0;
};

}  // namespace platform::web
