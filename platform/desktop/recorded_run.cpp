// The game recorded on its virtual clock, its screenshots among its lines.
#include "platform/desktop/recorded_run.h"

#include "platform/desktop/screenshot.h"

namespace platform::desktop {

void RecordedRun::Screenshot() {
  // Named as the screenshot will be, by when PrintScreen was pressed; a name the recording has
  // used already (two in a second) takes the next, so that the replay keeps both.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string name;
  for (int attempt = 1; name.empty() || shotNames_.contains(name); ++attempt)
    name = ScreenshotName(local, attempt);
  shotNames_.insert(name);
  shotTimes_.push_back(local);
  clock_.Shot(name);
}

void RecordedRun::TakeShot(const std::string&) {
  const std::tm local = shotTimes_.front();
  shotTimes_.pop_front();
  SaveScreenshot(local);
}

void RecordedRun::LookAtWindow(bool always) {
  // A break from the interrupt signal reaches the game as a line of the recording, at its moment.
  if (breakToRecord_.exchange(false)) clock_.Break();
  host_.Service(always);
}

}  // namespace platform::desktop
