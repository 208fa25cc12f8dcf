// Input into the machine: its own sink, and a script line's input.
#include "platform/input_feed.h"

#include "platform/machine.h"

namespace platform {

namespace {

class Machine final : public InputSink {
 public:
  void PointerTo(int x, int y) override { PointerMoved(x, y); }
  void Press(std::uint16_t button) override { ButtonDown(button); }
  void Release(std::uint16_t button) override { ButtonUp(button); }
  void Keys(std::string_view characters, std::uint8_t place) override { KeyPressed(characters, place); }
  void Break() override { BreakRequested(); }
  void Close() override { WindowClosed(); }
};

}  // namespace

InputSink& MachineInput() {
  static Machine machine;
  return machine;
}

void FeedInput(const script::ScriptEvent& e) {
  using script::EventKind;
  switch (e.Kind) {
    case EventKind::Move:
      PointerMoved(2 * e.X, e.Y);
      break;
    case EventKind::Down:
      ButtonDown(e.Button);
      break;
    case EventKind::Up:
      ButtonUp(e.Button);
      break;
    case EventKind::Key:
      KeyPressed(e.Keys, e.Place);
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
