// The browser backend: canvas, pointer, touch and keys from the page's queue, ticks from the
// page's clock, and waits that give the browser its turn (the game's blocking loops are
// suspended with Asyncify and resumed from a timer, never spun).
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "platform/replay_backend.h"  // TickDueNs: the one formula of the tick source
#include "platform/sdl_pointer.h"     // the pointer's picture, the desktop's own
#include "platform/vga_palette.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace platform::web {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr std::size_t kVisible = 64000;
constexpr std::uint64_t kNsPerMs = 1'000'000;
constexpr std::uint32_t kHundredthsPerDay = 24u * 3600u * 100u;

// The events of the page's queue (web/page.js).
enum EventKind { kNone = 0, kMove = 1, kDown = 2, kUp = 3, kKey = 4, kHidden = 5, kShown = 6 };

// A loop that has polled this often with nothing new since the last tick or event sleeps until
// the next tick: every tick still gets its passes of the loop, and an idle page wakes about a
// hundred times a second instead of holding the browser's thread.
constexpr int kIdlePollsPerTick = 4;
// The longest sleep while no tick is due (start-up, or the tick source stopped).
constexpr std::uint64_t kIdleSleepNs = 10 * kNsPerMs;
// Pictures go to the canvas at most this often (page milliseconds).
constexpr double kFrameIntervalMs = 1000.0 / 60.0;
// The longest a press waits for a poll to see it before the events behind it go on regardless.
constexpr double kMaxPressHoldMs = 400;
// On the virtual clock, the game runs this long (page milliseconds) before it lets the page
// draw and take input.
constexpr double kVirtualSliceMs = 15;

class WebBackend final : public Backend {
 public:
  WebBackend();

  void AttachFrameBuffer(const std::uint8_t* frameBuffer) override { frame_ = frameBuffer; }
  void SetGraphicsMode() override;
  void SetTextMode() override;
  void SetDacEntry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

  void ClearConsole() override { binora_page_clear_console(); }
  void ConsoleLine(std::string_view line) override;

  bool ResetMouse() override;
  MouseSample ReadMouse() override {
    pressUnseen_ = false;
    return mouse_;
  }
  void WarpMouse(std::uint16_t x, std::uint16_t y) override;
  LeftReleases TakeLeftReleases() override;
  void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
  void BeforeMouseCall() override { Poll(); }

  bool KeyWaiting() override;
  std::uint8_t ReadKey() override;
  void FlushKeys() override;

  void DelayMs(std::uint16_t ms) override;
  void StartTicks(void (*handler)()) override;
  void StopTicks() override { tickHandler_ = nullptr; }
  std::uint32_t TimeOfDayHundredths() override;

  void Shutdown() override;

 private:
  std::uint64_t Now();
  std::uint64_t NextTickDue() const;
  void DeliverTicks();
  // Ticks due, the page's events, the picture when it changed.
  void Service();
  void HandleEvent(int kind, const double* v, const char* text);
  void HonourBreak();
  // Gives the browser its turn until game time t (or a little before, when input arrives).
  void SleepUntil(std::uint64_t t);
  void Poll();
  bool PictureChanged() const;
  void Present();

  // Clock.
  PausableClock clock_;
  bool virtualClock_;
  std::uint64_t virtualNs_ = 0;
  std::uint32_t virtualStartOfDay_ = 0;
  double sliceStart_ = 0;
  void (*tickHandler_)() = nullptr;
  std::uint64_t tickStartNs_ = 0;
  std::uint64_t ticksFired_ = 0;

  // Display.
  const std::uint8_t* frame_ = nullptr;
  bool graphics_ = false;
  DacPalette palette_;
  std::array<std::uint8_t, kVisible> shown_{};
  DacPalette shownPalette_{};
  bool shownGraphics_ = true, shownPointer_ = false, presentedOnce_ = false;
  int shownPointerX_ = -1, shownPointerY_ = -1;
  double lastPresent_ = -1e9;
  std::array<std::uint8_t, kVisible * 4> rgba_{};

  // Input.
  MouseSample mouse_{0, 320, 100};
  LeftReleases releases_;
  bool pointerVisible_ = false;
  std::deque<std::uint8_t> keys_;
  bool pressUnseen_ = false;
  double pressedAt_ = 0;
  bool breakPending_ = false;
  // Pacing of idle polls.
  std::uint64_t eventsHandled_ = 0, eventsSeen_ = 0, ticksSeen_ = 0;
  int idlePolls_ = 0;
};

WebBackend::WebBackend()
    : clock_(binora_page_now_ms()),
      virtualClock_(binora_page_virtual_limit_ms() >= 0),
      palette_(DefaultVgaPalette()) {
  if (virtualClock_)
    virtualStartOfDay_ = std::uint32_t(binora_page_virtual_clock_start()) % kHundredthsPerDay;
  sliceStart_ = binora_page_now_ms();
}

// --- Clock and ticks -------------------------------------------------------------------------

std::uint64_t WebBackend::Now() { return virtualClock_ ? virtualNs_ : clock_.NowNs(binora_page_now_ms()); }

std::uint64_t WebBackend::NextTickDue() const {
  return tickHandler_ ? tickStartNs_ + replay::TickDueNs(ticksFired_ + 1) : ~std::uint64_t(0);
}

void WebBackend::DeliverTicks() {
  const std::uint64_t now = Now();
  while (tickHandler_ && NextTickDue() <= now) {
    ++ticksFired_;
    tickHandler_();
  }
}

void WebBackend::StartTicks(void (*handler)()) {
  tickHandler_ = handler;
  tickStartNs_ = Now();
  ticksFired_ = 0;
}

std::uint32_t WebBackend::TimeOfDayHundredths() {
  if (!virtualClock_) return std::uint32_t(binora_page_time_of_day());
  return std::uint32_t((virtualStartOfDay_ + virtualNs_ / (10 * kNsPerMs)) % kHundredthsPerDay);
}

void WebBackend::SleepUntil(std::uint64_t t) {
  if (!virtualClock_) {
    const std::uint64_t now = Now();
    binora_page_report(double(now) / double(kNsPerMs), double(ticksFired_), 0, clock_.Hidden());
    // Whole milliseconds, rounded up: waking a little after a tick is harmless, before it is not.
    const auto ms = t > now ? (t - now + kNsPerMs - 1) / kNsPerMs : 0;
    emscripten_sleep(unsigned(std::min<std::uint64_t>(ms, 1000)));
    return;
  }
  // The virtual clock runs on at once up to the moment the page allows, with a turn for the
  // page every slice; beyond it the game waits, and says so, until the page moves it on.
  const double limitMs = binora_page_virtual_limit_ms();
  const std::uint64_t limit = std::uint64_t(limitMs * double(kNsPerMs));
  if (t <= limit) {
    virtualNs_ = std::max(virtualNs_, t);
    const double page = binora_page_now_ms();
    if (page - sliceStart_ >= kVirtualSliceMs) {
      emscripten_sleep(0);
      sliceStart_ = binora_page_now_ms();
    }
    return;
  }
  virtualNs_ = std::max(virtualNs_, limit);
  DeliverTicks();
  if (PictureChanged()) Present();
  binora_page_report(double(virtualNs_) / double(kNsPerMs), double(ticksFired_), 1, 0);
  emscripten_sleep(10);
  sliceStart_ = binora_page_now_ms();
}

// --- Events ----------------------------------------------------------------------------------

void WebBackend::Service() {
  DeliverTicks();
  std::array<double, 4> v{};
  std::array<char, 64> text{};
  while (!(pressUnseen_ && binora_page_now_ms() - pressedAt_ < kMaxPressHoldMs)) {
    const int kind = binora_page_next_event(v.data(), text.data(), int(text.size()));
    if (kind == kNone) break;
    HandleEvent(kind, v.data(), text.data());
  }
  const double page = binora_page_now_ms();
  if (page - lastPresent_ >= kFrameIntervalMs && PictureChanged()) Present();
}

void WebBackend::HandleEvent(int kind, const double* v, const char* text) {
  ++eventsHandled_;
  auto place = [&] {
    mouse_.x = std::uint16_t(std::clamp(int(v[1]), 0, 639));
    mouse_.y = std::uint16_t(std::clamp(int(v[2]), 0, kHeight - 1));
  };
  switch (kind) {
    case kMove:
      mouse_.x = std::uint16_t(std::clamp(int(v[0]), 0, 639));
      mouse_.y = std::uint16_t(std::clamp(int(v[1]), 0, kHeight - 1));
      break;
    case kDown: {
      place();
      const auto bit = std::uint16_t(v[0]);
      mouse_.buttons |= bit;
      // Even the shortest click must be seen down by a loop that polls for it.
      pressUnseen_ = bit != 0;
      pressedAt_ = binora_page_now_ms();
      break;
    }
    case kUp: {
      place();
      const auto bit = std::uint16_t(v[0]);
      if (bit == 1 && (mouse_.buttons & 1)) {
        ++releases_.count;
        releases_.x = mouse_.x;
        releases_.y = mouse_.y;
      }
      mouse_.buttons &= std::uint16_t(~bit);
      break;
    }
    case kKey: {
      const bool ctrl = v[0] != 0, alt = v[1] != 0;
      if (IsBreakKey(text, ctrl)) {
        breakPending_ = true;
        break;
      }
      for (char c : KeyPressCharacters(text, ctrl, alt)) keys_.push_back(static_cast<std::uint8_t>(c));
      break;
    }
    case kHidden:
      clock_.Hide(v[0]);
      break;
    case kShown:
      clock_.Show(v[0]);
      break;
    default:
      break;
  }
}

void WebBackend::HonourBreak() {
  if (!breakPending_) return;
  breakPending_ = false;
  detail::RaiseBreak();
}

void WebBackend::Poll() {
  Service();
  HonourBreak();
  if (ticksFired_ != ticksSeen_ || eventsHandled_ != eventsSeen_) {
    ticksSeen_ = ticksFired_;
    eventsSeen_ = eventsHandled_;
    idlePolls_ = 0;
    return;
  }
  if (++idlePolls_ < kIdlePollsPerTick) return;
  idlePolls_ = 0;
  const std::uint64_t now = Now();
  std::uint64_t until = std::min(NextTickDue(), now + kIdleSleepNs);
  // A picture drawn since the last presentation is shown at the next display frame, not later.
  if (!virtualClock_ && PictureChanged()) {
    const double sinceMs = binora_page_now_ms() - lastPresent_;
    const auto frameNs = std::uint64_t(std::max(0.0, kFrameIntervalMs - sinceMs) * double(kNsPerMs));
    until = std::min(until, now + frameNs);
  }
  SleepUntil(until);
  Service();
  HonourBreak();
}

// --- Display ---------------------------------------------------------------------------------

void WebBackend::SetGraphicsMode() {
  graphics_ = true;
  palette_ = DefaultVgaPalette();
  binora_page_text_mode(0);
}

void WebBackend::SetTextMode() {
  graphics_ = false;
  binora_page_clear_console();
  binora_page_text_mode(1);
}

void WebBackend::SetDacEntry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t* e = &palette_[3 * std::size_t(index)];
  e[0] = r & 63;
  e[1] = g & 63;
  e[2] = b & 63;
}

void WebBackend::ConsoleLine(std::string_view line) {
  Backend::ConsoleLine(line);
  binora_page_console_line(std::string(line).c_str());
}

bool WebBackend::PictureChanged() const {
  if (!presentedOnce_ || graphics_ != shownGraphics_) return true;
  if (!graphics_) return false;
  if (pointerVisible_ != shownPointer_) return true;
  if (pointerVisible_ && (mouse_.x / 2 != shownPointerX_ || mouse_.y != shownPointerY_)) return true;
  if (palette_ != shownPalette_) return true;
  return frame_ && std::memcmp(frame_, shown_.data(), kVisible) != 0;
}

void WebBackend::Present() {
  presentedOnce_ = true;
  lastPresent_ = binora_page_now_ms();
  shownGraphics_ = graphics_;
  shownPalette_ = palette_;
  shownPointer_ = pointerVisible_;
  shownPointerX_ = mouse_.x / 2;
  shownPointerY_ = mouse_.y;
  if (graphics_ && frame_) {
    std::memcpy(shown_.data(), frame_, kVisible);
  } else {
    shown_.fill(0);
  }
  // In text mode the canvas is black; the page shows the lines over it.
  std::array<std::uint32_t, 256> lut;
  for (std::size_t i = 0; i < 256; ++i) {
    const bool lit = graphics_;
    const std::uint32_t r = lit ? ExpandComponent(palette_[3 * i]) : 0;
    const std::uint32_t g = lit ? ExpandComponent(palette_[3 * i + 1]) : 0;
    const std::uint32_t b = lit ? ExpandComponent(palette_[3 * i + 2]) : 0;
    lut[i] = 0xFF000000u | b << 16 | g << 8 | r;  // bytes in memory: red, green, blue, alpha
  }
  auto* out = reinterpret_cast<std::uint32_t*>(rgba_.data());
  for (std::size_t i = 0; i < kVisible; ++i) out[i] = lut[shown_[i]];
  if (graphics_ && shownPointer_) {
    // Over the picture only: the frame buffer never sees the pointer.
    for (std::size_t row = 0; row < desktop::kPointerArrow.size(); ++row) {
      const int y = shownPointerY_ + int(row);
      if (y >= kHeight) break;
      for (std::size_t col = 0; col < desktop::kPointerArrow[row].size(); ++col) {
        const int x = shownPointerX_ + int(col);
        const char c = desktop::kPointerArrow[row][col];
        if (x >= kWidth || c == '.') continue;
        out[std::size_t(y) * kWidth + std::size_t(x)] = c == 'W' ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  binora_page_present(rgba_.data(), graphics_ && shownPointer_, shownPointerX_, shownPointerY_);
}

void WebBackend::Shutdown() {
  tickHandler_ = nullptr;
  Present();
  binora_page_ended(0);
}

// --- Mouse -----------------------------------------------------------------------------------

bool WebBackend::ResetMouse() {
  releases_ = {};
  WarpMouse(320, 100);
  return true;
}

void WebBackend::WarpMouse(std::uint16_t x, std::uint16_t y) {
  // The page cannot move the player's own pointer: the game's pointer moves, and the next
  // movement of the player's takes it on from where the player's pointer is.
  mouse_.x = x;
  mouse_.y = y;
}

LeftReleases WebBackend::TakeLeftReleases() {
  LeftReleases r = releases_;
  releases_.count = 0;
  return r;
}

// --- Keyboard and time -----------------------------------------------------------------------

bool WebBackend::KeyWaiting() {
  Poll();
  return !keys_.empty();
}

std::uint8_t WebBackend::ReadKey() {
  for (;;) {
    HonourBreak();
    Service();
    if (!keys_.empty()) break;
    const std::uint64_t now = Now();
    SleepUntil(std::min(NextTickDue(), now + kIdleSleepNs));
  }
  std::uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

void WebBackend::FlushKeys() {
  HonourBreak();
  Service();  // keys already typed but not yet looked at go too
  keys_.clear();
}

void WebBackend::DelayMs(std::uint16_t ms) {
  // Input is queued meanwhile but not looked at by the game; ticks and pictures go on.
  const std::uint64_t end = Now() + ms * kNsPerMs;
  for (;;) {
    Service();
    const std::uint64_t now = Now();
    if (now >= end) break;
    SleepUntil(std::min(end, NextTickDue()));
  }
}

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() { return std::make_unique<WebBackend>(); }

}  // namespace platform::web
