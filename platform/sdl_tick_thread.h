// The desktop's tick source: a thread of its own calling the handler at 1193181 / 11931 Hz.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::desktop {

class TickThread {
 public:
  ~TickThread() { Stop(); }
  // Starts calling handler; a running source is stopped first.
  void Start(void (*handler)());
  // When it returns, the handler is no longer running and is not called again.
  void Stop();

 private:
  void Run(void (*handler)());

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace platform::desktop
