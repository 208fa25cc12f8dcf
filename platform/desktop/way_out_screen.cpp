// The last lines of the way out, and a failure's box.
#include "platform/desktop/way_out_screen.h"

#include <chrono>
#include <cstdint>

#include "platform/desktop/message_box.h"
#include "platform/machine.h"

namespace platform::desktop {

namespace {

std::uint64_t HostNs() {
  return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1));
}

// Whether an event of the window answers the last lines; the window's own events are followed.
bool Answers(const SDL_Event& e, Presenter& presenter) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_MOUSEBUTTONDOWN:
      return true;
    case SDL_KEYDOWN:
      return !e.key.repeat;  // a key held since before is no answer
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) presenter.UpdateLayout();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) presenter.WindowExposed();
      return false;
    default:
      return false;
  }
}

}  // namespace

void WayOutScreen::DisplayModeChanged() {
  if (!display.Graphics) errorLines_.clear();
}

void WayOutScreen::HoldLastLines(Presenter& presenter, DisplayWait& wait,
                                 volatile std::sig_atomic_t& interrupted) {
  wait.Stir();  // SDL and Xlib read the display from here on
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) return;
  interrupted = 0;
  const std::uint64_t end = HostNs() + LastLinesNs;
  for (std::uint64_t now; !interrupted && (now = HostNs()) < end;) {
    // On the host's clock: the machine's may stand still (the player away, a recording ended).
    wait.Sleep(end - now);
    SDL_PumpEvents();
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      if (Answers(e, presenter)) return;
    if (presenter.PictureChanged()) presenter.Present();
  }
}

void WayOutScreen::ShowFailure(const std::string& displayFailure, const ProcessExit& exit) const {
  if (exit.Reason != ExitReason::Failed || ErrorsReachATerminal()) return;
  std::vector<std::string> lines = console.Lines;
  lines.insert(lines.end(), errorLines_.begin(), errorLines_.end());
  std::string text = lines.empty() ? std::string() : ErrorBoxText(lines, exit.Code, CurrentFolder());
  if (!displayFailure.empty()) text += (text.empty() ? "" : "\n") + displayFailure;
  if (!text.empty()) ShowErrorBox(text);
}

}  // namespace platform::desktop
