// Gamepads in the browser: the standard mapping's buttons and left stick as the game's input.
#include "platform/web/gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/mouse_driver.h"

namespace platform::web {

namespace {
int StickUnits(double v) { return int(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); }
}  // namespace

void PadInput::Update(std::span<const PadReading> pads, std::uint64_t nowNs, Sink& sink) {
  const std::uint64_t dt = updated_ ? nowNs - lastNs_ : 0;
  lastNs_ = nowNs;
  updated_ = true;
  if (held_.size() < pads.size()) held_.resize(pads.size());
  int x = 0, y = 0;
  auto stronger = [](int a, int b) { return std::abs(b) > std::abs(a) ? b : a; };
  for (std::size_t i = 0; i < held_.size(); ++i) {
    // A slot gone or emptied counts as every button let go.
    const PadReading none;
    const PadReading& pad = i < pads.size() && pads[i].Connected ? pads[i] : none;
    std::array<bool, PadButtons>& was = held_[i];
    auto edge = [&](std::size_t b) { return pad.Pressed[b] != was[b]; };
    if (edge(PadA)) sink.PadButton(ButtonLeft, pad.Pressed[PadA]);
    if (edge(PadB)) sink.PadButton(ButtonRight, pad.Pressed[PadB]);
    if (edge(PadStart) && pad.Pressed[PadStart]) sink.PadKeys("p");
    if (edge(PadBack) && pad.Pressed[PadBack]) sink.PadKeys("\x1b");
    was = pad.Pressed;
    if (!pad.Connected) continue;
    int px = StickUnits(pad.StickX), py = StickUnits(pad.StickY);
    if (pad.Pressed[PadLeft]) px = -32767;
    if (pad.Pressed[PadRight]) px = 32767;
    if (pad.Pressed[PadUp]) py = -32767;
    if (pad.Pressed[PadDown]) py = 32767;
    x = stronger(x, px);
    y = stronger(y, py);
  }
  int dx = 0, dy = 0;
  glide_.Step(dt, x, y, dx, dy);
  if (dx != 0 || dy != 0) sink.PadPointerBy(dx, dy);
}

}  // namespace platform::web
