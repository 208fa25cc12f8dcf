// The way out on the desktop: the last lines of the game's own end held on the text screen until
// the player answers them, and a failure's lines shown in a box as well when nobody reads standard
// error (started from a desktop menu).
#pragma once

#include <SDL.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/display_wait.h"
#include "platform/desktop/presenter.h"

namespace platform::desktop {

class WayOutScreen {
 public:
  // The display mode changed: a way out's lines begin on the fresh text screen.
  void DisplayModeChanged();
  // A line of standard error's, kept for the box.
  void ErrorLine(std::string_view text) { errorLines_.emplace_back(text); }
  // The last lines stay up until a key, a click or a closed window answers them (what was typed
  // before they came up does not), a signal (a break) comes, or LastLinesNs passed.
  void HoldLastLines(Presenter& presenter, DisplayWait& wait, volatile std::sig_atomic_t& interrupted);
  // After the window is gone: a failure's lines (the text screen's and standard error's) and the
  // display's own failure ("" for none) in a box, when nobody reads standard error.
  void ShowFailure(const std::string& displayFailure, const ProcessExit& exit) const;

  // How long the last lines of the game's own end stay up when the player does not answer them.
  static constexpr std::uint64_t LastLinesNs = 2'000'000'000;

 private:
  std::vector<std::string> errorLines_;  // standard error's lines since the text screen came up
};

}  // namespace platform::desktop
