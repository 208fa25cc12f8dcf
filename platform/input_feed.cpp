// A script line's input into the machine.
#include "platform/input_feed.h"

#include "platform/machine.h"

namespace platform {

void FeedInput(const script::ScriptEvent& e) {
  using script::EventKind;
  switch (e.kind) {
    case EventKind::Move:
      PointerMoved(2 * e.x, e.y);
      break;
    case EventKind::Down:
      ButtonDown(e.button);
      break;
    case EventKind::Up:
      ButtonUp(e.button);
      break;
    case EventKind::Key:
      KeyPressed(e.keys, e.place);
      break;
    case EventKind::Break:
      BreakRequested();
      break;
    case EventKind::Close:
      WindowClosed();
      break;
    case EventKind::Shot:
      break;
  }
}

}  // namespace platform
