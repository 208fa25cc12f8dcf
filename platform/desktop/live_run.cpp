// The game played live on the desktop's clock.
#include "platform/desktop/live_run.h"

#include <algorithm>

#include "platform/desktop/screenshot.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/quiet_wake.h"
#include "platform/time_of_day.h"

namespace platform::desktop {

std::uint32_t LiveRun::TimeOfDay() { return HostTimeOfDay(); }

void LiveRun::DeliverTicks() { DeliverTicksQuietly(NowNs()); }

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
  // A key is waited for: nothing the game reads changes before one comes.
  NoChangeUntilInput();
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
