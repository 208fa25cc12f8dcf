// The browser backend: the page's input fed into the machine core, ticks timed on the page's
// clock, the core's picture and text screen shown in the page, and waits that give the browser
// its turn (the game's blocking loops are suspended with Asyncify and resumed from a timer,
// never spun).
#include "platform/web/backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/idle_pacing.h"
#include "platform/pointer.h"
#include "platform/press_hold.h"
#include "platform/quiet_wake.h"
#include "platform/shown_picture.h"
#include "platform/time_of_day.h"
#include "platform/virtual_clock.h"
#include "platform/web/clock.h"
#include "platform/web/gamepad.h"
#include "platform/web/keys.h"
#include "platform/web/page.h"

namespace platform::web {

namespace {

// The events of the page's queue (web/page.js).
enum EventKind {
  NoEvent = 0,
  MoveEvent = 1,
  DownEvent = 2,
  UpEvent = 3,
  KeyEvent = 4,
  HiddenEvent = 5,
  ShownEvent = 6
};

// The longest sleep while no tick is due (start-up, or the tick source stopped).
constexpr std::uint64_t IdleSleepNs = 10 * NsPerMs;
// Pictures go to the canvas at most this often (page milliseconds).
constexpr double FrameIntervalMs = 1000.0 / 60.0;
// On the virtual clock, the game runs this long (page milliseconds) before it lets the page draw
// and take input.
constexpr double VirtualSliceMs = 15;
// The gamepads are read no more often than this, on the game's clock (which stands still while
// the tab is hidden, so a stick held meanwhile does not throw the pointer across on return).
constexpr std::uint64_t PadIntervalNs = 8 * NsPerMs;

class WebBackend final : public Backend, private PadInput::Sink {
 public:
  WebBackend();

  std::uint64_t NowNs() override { return virtualClock_ ? virtualNs_ : clock_.NowNs(binora_page_now_ms()); }
  std::uint32_t TimeOfDayHundredths() override;
  void Delay(std::uint16_t ms) override;

  void Poll(InputCall) override;
  void TakeInput(KeyCall) override { Service(); }
  void WaitForInput() override;

  void DisplayModeChanged() override { binora_page_text_mode(!display.Graphics); }
  void TextInputChanged() override { binora_page_text_input(textInput.Active); }
  void Shutdown(const ProcessExit& exit) override;

 private:
  // Ticks due, the page's events, the picture and the text screen when they changed.
  void Service();
  void HandleEvent(int kind, const double* v, const char* text);
  // The gamepads, as the Gamepad API reads them now.
  void ReadPads();
  void PadPointerBy(int dx, int dy) override;
  void PadButton(std::uint16_t button, bool down) override;
  void PadKeys(std::string_view characters) override { KeyPressed(characters, 0); }
  // Gives the browser its turn until game time t (or less, on the virtual clock's limit, or on
  // the page's input).
  void SleepUntil(std::uint64_t t);
  // Where a wait with nothing to do ends at the latest.
  std::uint64_t IdleDeadline(std::uint64_t now) const;
  bool PictureChanged() const;
  // Shows the text screen's lines when they changed, and the picture: the canvas is black in text
  // mode, and in graphics the rectangle that changed is converted again.
  void Present();

  PausableClock clock_;
  bool virtualClock_;
  std::uint64_t virtualNs_ = 0;
  std::uint32_t virtualStartOfDay_ = 0;
  double sliceStart_ = 0;

  ShownPicture picture_;
  bool shownGraphics_ = false, presentedOnce_ = false;
  std::uint32_t shownText_ = ~0u;
  double lastPresent_ = -1e9;
  // The picture as the canvas shows it, the pointer drawn in; the palette in its colours.
  std::array<std::uint32_t, VisibleBytes> rgba_{};
  std::array<std::uint32_t, 256> colours_{};

  std::uint64_t eventsHandled_ = 0;
  PadInput pads_;
  std::vector<PadReading> padReadings_;
  std::uint64_t lastPadReadNs_ = 0;
  bool padsRead_ = false;
  // An idle game sleeps until its next tick instead of holding the browser's thread.
  IdlePacing pacing_;
};

WebBackend::WebBackend() : clock_(binora_page_now_ms()), virtualClock_(binora_page_virtual_limit_ms() >= 0) {
  if (virtualClock_) virtualStartOfDay_ = std::uint32_t(binora_page_virtual_clock_start());
  sliceStart_ = binora_page_now_ms();
}

// --- Time ------------------------------------------------------------------------------------

std::uint32_t WebBackend::TimeOfDayHundredths() {
  return virtualClock_ ? VirtualTimeOfDay(virtualStartOfDay_, virtualNs_) : HostTimeOfDay();
}

void WebBackend::SleepUntil(std::uint64_t t) {
  if (!virtualClock_) {
    const std::uint64_t now = NowNs();
    binora_page_report(double(now) / double(NsPerMs), double(tickSource.Schedule.Delivered), 0,
                       clock_.Hidden());
    // Whole milliseconds, rounded up: waking a little after a tick is harmless, before it is not.
    // The page's input ends the sleep at once.
    const auto ms = t > now ? (t - now + NsPerMs - 1) / NsPerMs : 0;
    binora_page_sleep(double(std::min<std::uint64_t>(ms, 1000)));
    return;
  }
  // The virtual clock runs on at once up to the moment the page allows, with a turn for the page
  // every slice; beyond it the game waits, and says so, until the page moves it on.
  const auto limit = std::uint64_t(binora_page_virtual_limit_ms() * double(NsPerMs));
  if (t <= limit) {
    virtualNs_ = std::max(virtualNs_, t);
    if (binora_page_now_ms() - sliceStart_ >= VirtualSliceMs) {
      emscripten_sleep(0);
      sliceStart_ = binora_page_now_ms();
    }
    return;
  }
  virtualNs_ = std::max(virtualNs_, limit);
  DeliverTicksDue(virtualNs_);
  if (PictureChanged()) Present();
  binora_page_report(double(virtualNs_) / double(NsPerMs), double(tickSource.Schedule.Delivered), 1, 0);
  emscripten_sleep(10);
  sliceStart_ = binora_page_now_ms();
}

void WebBackend::Delay(std::uint16_t ms) {
  // Input is taken in meanwhile but not looked at by the game; ticks and pictures go on.
  const std::uint64_t end = NowNs() + ms * NsPerMs;
  for (;;) {
    Service();
    if (NowNs() >= end) break;
    SleepUntil(std::min(end, NextTickDueNs()));
  }
}

// --- Input -----------------------------------------------------------------------------------

void WebBackend::Service() {
  // On the page's clock the game may have slept past ticks that it said change nothing.
  if (virtualClock_)
    DeliverTicksDue(NowNs());
  else
    DeliverTicksQuietly(NowNs());
  std::array<double, 4> v{};
  std::array<char, 64> text{};
  // A press not yet read holds back the events behind it (platform/press_hold.h).
  while (!HoldingInput(NowNs())) {
    const int kind = binora_page_next_event(v.data(), text.data(), int(text.size()));
    if (kind == NoEvent) break;
    HandleEvent(kind, v.data(), text.data());
  }
  if (!padsRead_ || NowNs() - lastPadReadNs_ >= PadIntervalNs) ReadPads();
  if (binora_page_now_ms() - lastPresent_ >= FrameIntervalMs && PictureChanged()) Present();
}

void WebBackend::ReadPads() {
  const std::uint64_t now = NowNs();
  lastPadReadNs_ = now;
  padsRead_ = true;
  // Without the Gamepad API (or before the first pad is seen) there is nothing to read.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = std::max(0, emscripten_get_num_gamepads());
  padReadings_.assign(std::size_t(count), PadReading{});
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent g;
    if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
    PadReading& r = padReadings_[std::size_t(i)];
    r.Connected = true;
    if (g.numAxes >= 2) {
      r.StickX = g.axis[0];
      r.StickY = g.axis[1];
    }
    for (int b = 0; b < std::min<int>(g.numButtons, int(PadButtons)); ++b)
      r.Pressed[std::size_t(b)] = g.digitalButton[b];
  }
  pads_.Update(padReadings_, now, *this);
}

void WebBackend::PadPointerBy(int dx, int dy) {
  ++eventsHandled_;
  const int x = std::clamp(mouseDriver.X / 2 + dx, 0, ScreenWidth - 1);
  const int y = std::clamp(mouseDriver.Y + dy, 0, ScreenHeight - 1);
  PointerMoved(2 * x, y);
}

void WebBackend::PadButton(std::uint16_t button, bool down) {
  ++eventsHandled_;
  if (down) {
    ButtonDown(button);
    PressTaken(NowNs());
  } else {
    ButtonUp(button);
  }
}

void WebBackend::HandleEvent(int kind, const double* v, const char* text) {
  ++eventsHandled_;
  switch (kind) {
    case MoveEvent:
      PointerMoved(int(v[0]), int(v[1]));
      break;
    case DownEvent:
      PointerMoved(int(v[1]), int(v[2]));
      ButtonDown(std::uint16_t(v[0]));
      PressTaken(NowNs());
      break;
    case UpEvent:
      PointerMoved(int(v[1]), int(v[2]));
      ButtonUp(std::uint16_t(v[0]));
      break;
    case KeyEvent:
      if (IsBreakKey(text, v[0] != 0)) {
        BreakRequested();
      } else {
        // v[2] is the Latin letter of the key's place, from KeyboardEvent.code ("KeyQ": q), or 0.
        const std::string typed = KeyPressCharacters(text, v[0] != 0, v[1] != 0);
        KeyPressed(typed, SignPlace(typed, static_cast<std::uint8_t>(v[2])));
      }
      break;
    case HiddenEvent:
      clock_.Hide(v[0]);
      break;
    case ShownEvent:
      clock_.Show(v[0]);
      break;
    default:
      break;
  }
}

void WebBackend::Poll(InputCall) {
  Service();
  HonourBreak();
  if (!pacing_.MaySleep(tickSource.Schedule.Delivered, eventsHandled_)) return;
  const std::uint64_t now = NowNs();
  std::uint64_t until = IdleDeadline(now);
  // A picture drawn since the last presentation is shown at the next display frame, not later.
  if (!virtualClock_ && PictureChanged()) {
    const double waitMs = std::max(0.0, FrameIntervalMs - (binora_page_now_ms() - lastPresent_));
    until = std::min(until, now + std::uint64_t(waitMs * double(NsPerMs)));
  }
  SleepUntil(until);
  Service();
}

void WebBackend::WaitForInput() {
  // A key is waited for: nothing the game reads changes before one comes.
  NoChangeUntilInput();
  SleepUntil(IdleDeadline(NowNs()));
  Service();
}

std::uint64_t WebBackend::IdleDeadline(std::uint64_t now) const {
  if (NextTickDueNs() == NeverNs) return now + IdleSleepNs;
  // The test mode's virtual clock, and a gamepad's glide, go tick by tick; otherwise the game
  // sleeps to the next tick its waiting loop reads a change at, or to its input.
  const bool pads =
      std::any_of(padReadings_.begin(), padReadings_.end(), [](const PadReading& r) { return r.Connected; });
  return virtualClock_ || pads ? NextTickDueNs() : QuietWakeDueNs(now);
}

// --- Output ----------------------------------------------------------------------------------

bool WebBackend::PictureChanged() const {
  if (!presentedOnce_ || display.Graphics != shownGraphics_) return true;
  if (!display.Graphics) return console.Version != shownText_;
  return picture_.Changed();
}

void WebBackend::Present() {
  const bool whole = !presentedOnce_ || display.Graphics != shownGraphics_;
  presentedOnce_ = true;
  lastPresent_ = binora_page_now_ms();
  shownGraphics_ = display.Graphics;
  if (console.Version != shownText_) {
    shownText_ = console.Version;
    std::string lines;
    for (const std::string& line : console.Lines) lines += line + "\n";
    binora_page_text(lines.c_str());
  }
  constexpr std::uint32_t opaqueBlack = 0xFF000000u;  // bytes in memory: red, green, blue, alpha
  if (!display.Graphics) {
    // The canvas is black; the page shows the text screen's lines over it. The picture is
    // converted again when graphics come back.
    TakeFrame();
    if (whole) rgba_.fill(opaqueBlack);
    binora_page_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), 0, 0, 0, 0, 0, ScreenWidth - 1,
                        ScreenHeight - 1);
    return;
  }
  const ShownPicture::Update u = picture_.Take(whole);
  if (u.NewPalette) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const std::uint32_t r = ExpandComponent(display.Dac[3 * i]);
      const std::uint32_t g = ExpandComponent(display.Dac[3 * i + 1]);
      const std::uint32_t b = ExpandComponent(display.Dac[3 * i + 2]);
      colours_[i] = opaqueBlack | b << 16 | g << 8 | r;
    }
  }
  for (int y = u.Area.Y0; y <= u.Area.Y1; ++y) {
    const std::size_t at = std::size_t(y) * ScreenWidth;
    for (int x = u.Area.X0; x <= u.Area.X1; ++x)
      rgba_[at + std::size_t(x)] = colours_[display.Shown[at + std::size_t(x)]];
  }
  // Over the picture only: the frame buffer never sees the pointer.
  if (u.Pointer) DrawPointerArrow(rgba_.data(), u.PointerX, u.PointerY, 0xFFFFFFFFu, opaqueBlack);
  // The page draws again only the rectangle converted (the pointer's boxes are inside it).
  binora_page_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), u.Pointer, u.PointerX, u.PointerY,
                      u.Area.X0, u.Area.Y0, u.Area.X1, u.Area.Y1);
}

void WebBackend::Shutdown(const ProcessExit& /*exit*/) {
  Present();
  binora_page_ended();
}

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() { return std::make_unique<WebBackend>(); }

}  // namespace platform::web
