// The desktop's tick source: a thread of its own calling the handler at 1193181 / 11931 Hz.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace platform::desktop {

class TickThread {
 public:
  ~TickThread() { Stop(); }
  // Starts calling handler; a running source is stopped first.
  void Start(void (*handler)());
  // When it returns, the handler is no longer running and is not called again.
  void Stop();

  // Ticks delivered since Start, and when the next one is due (the far future while stopped):
  // the polling loops sleep until then when nothing else happens.
  std::uint32_t Count() const { return count_.load(std::memory_order_acquire); }
  std::chrono::steady_clock::time_point NextDue() const {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(nextDue_.load(std::memory_order_acquire)));
  }

 private:
  void Run(void (*handler)());

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint32_t> count_{0};
  std::atomic<std::chrono::steady_clock::rep> nextDue_{std::chrono::steady_clock::duration::max().count()};
};

}  // namespace platform::desktop
