// The game played live on the desktop's clock.
#include "platform/desktop/live_run.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/desktop/screenshot.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace platform::desktop {

std::uint32_t HostTimeOfDay() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  return std::uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + hundredths);
}

std::uint32_t LiveRun::TimeOfDay() { return HostTimeOfDay(); }

void LiveRun::DeliverTicks() { DeliverTicksDue(NowNs()); }

void LiveRun::Poll() {
  DeliverTicks();
  host_.Service(false);
  HonourBreak();
  if (!pacing_.MaySleep(tickSource.Schedule.Delivered, host_.EventsHandled())) return;
  // The wait has looked at the window already; the events it found are handled now.
  if (host_.WaitForEvent(host_.IdleDeadline())) host_.Service(true);
  DeliverTicks();
  HonourBreak();
}

void LiveRun::WaitForInput() {
  DeliverTicks();
  host_.WaitForEvent(host_.IdleDeadline());
  host_.Service(true);
  DeliverTicks();
}

void LiveRun::Delay(std::uint16_t ms) {
  const std::uint64_t end = NowNs() + std::uint64_t(ms) * NsPerMs;
  // Input is not looked at, but the ticks go on, the picture is still shown and a closed window
  // still ends it.
  for (;;) {
    DeliverTicks();
    host_.Service(true);
    if (NowNs() >= end) break;
    host_.WaitForEvent(std::min(end, host_.IdleDeadline()));
  }
}

void LiveRun::Screenshot() { SaveScreenshot(); }

}  // namespace platform::desktop
