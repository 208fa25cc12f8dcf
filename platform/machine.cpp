// The machine core: the state every backend shares, the platform functions the game calls on
// it, the events backends feed into it, and the process exit.
#include "platform/machine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend.h"
#include "platform/exit_codes.h"
#include "platform/platform.h"
#include "platform/press_hold.h"
#include "platform/quiet_wake.h"

namespace platform {

DisplayState display;
ConsoleState console;
KeyBuffer keyBuffer;
TextInputState textInput;
TickSource tickSource;

namespace {

std::unique_ptr<Backend> installedBackend;
InterruptHandlers interruptHandlers;
// Set from a signal handler or another thread, taken on the main thread.
std::atomic<bool> breakPending{false};
// BreakRequested may run inside a signal handler, where an atomic that needs a lock could
// deadlock, so such a platform fails to build.
static_assert(std::atomic<bool>::is_always_lock_free);

Backend& B() {
  if (!installedBackend) {
    std::fputs("binora: no platform backend installed\n", stderr);
    std::abort();
  }
  return *installedBackend;
}

void WriteLine(std::FILE* to, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fputc('\n', to);
  std::fflush(to);
}

}  // namespace

void Backend::ConsoleLine(std::string_view text) { WriteLine(stdout, text); }
void Backend::ErrorLine(std::string_view text) { WriteLine(stderr, text); }

void ConsoleState::Clear() {
  Lines.clear();
  ++Version;
}

// A long line is cut at TextColumns, not wrapped, and the oldest line goes once there are more
// than TextRows.
void ConsoleState::AddLine(std::string_view text) {
  Lines.emplace_back(text.substr(0, std::min<std::size_t>(text.size(), TextColumns)));
  if (Lines.size() > std::size_t(TextRows)) Lines.erase(Lines.begin());
  ++Version;
}

// The damage is one box around everything added, with inclusive corners, so two distant spots also
// mark what lies between them.
void FrameDamage::Add(int x0, int y0, int x1, int y1) {
  X0 = std::min(X0, x0);
  Y0 = std::min(Y0, y0);
  X1 = std::max(X1, x1);
  Y1 = std::max(Y1, y1);
}

// A run inside one row marks just its columns, and a run over several rows marks their full width.
// With rows of 320, offset 330 and count 10 give row 1, columns 10 to 19; offset 310 and count 20
// give all of rows 0 and 1.
void FrameDamage::AddBytes(std::size_t offset, std::size_t count) {
  if (count == 0 || offset >= VisibleBytes) return;
  const std::size_t last = std::min(offset + count, VisibleBytes) - 1;
  const int y0 = int(offset / ScreenWidth), y1 = int(last / ScreenWidth);
  if (y0 == y1)
    Add(int(offset % ScreenWidth), y0, int(last % ScreenWidth), y1);
  else
    Add(0, y0, ScreenWidth - 1, y1);
}

// Hands over the damage gathered since the last call and starts afresh, so each change is reported
// once. Only the damaged box is brought up to date in Shown, with zeros when in text mode or
// without a frame buffer.
FrameDamage TakeFrame() {
  const FrameDamage damage = display.Damage;
  display.Damage = FrameDamage{};
  if (damage.Empty()) return damage;
  const std::size_t width = std::size_t(damage.X1 - damage.X0 + 1);
  for (int y = damage.Y0; y <= damage.Y1; ++y) {
    const std::size_t at = std::size_t(y) * ScreenWidth + std::size_t(damage.X0);
    std::uint8_t* to = display.Shown.data() + at;
    if (display.Graphics && display.FrameBuffer)
      std::memcpy(to, display.FrameBuffer + at, width);
    else
      std::memset(to, 0, width);
  }
  return damage;
}

void FrameWritten(std::size_t offset, std::size_t count) {
  PictureWritten();
  display.Damage.AddBytes(offset, count);
}

void FrameAreaWritten(int x0, int y0, int x1, int y1) {
  PictureWritten();
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, ScreenWidth - 1);
  y1 = std::min(y1, ScreenHeight - 1);
  if (x0 <= x1 && y0 <= y1) display.Damage.Add(x0, y0, x1, y1);
}

void ResetMachine() {
  // The frame buffer is the game's memory, attached once for the whole run: it stays.
  const std::uint8_t* frameBuffer = display.FrameBuffer;
  display.Reset();
  display.FrameBuffer = frameBuffer;
  display.Damage.AddAll();
  console.Reset();
  keyBuffer.Reset();
  textInput.Reset();
  mouseDriver.Reset();
  pressHold.Reset();
  tickSource.Reset();
  quietWake.Reset();
  breakPending.store(false);
}

void InstallBackend(std::unique_ptr<Backend> backend) {
  installedBackend = std::move(backend);
  ResetMachine();
}
Backend* CurrentBackend() { return installedBackend.get(); }

// --- Display and console -------------------------------------------------------------------------

void AttachFrameBuffer(const std::uint8_t* frameBuffer) {
  display.FrameBuffer = frameBuffer;
  display.Damage.AddAll();
}

void SetGraphicsMode() {
  PictureWritten();
  display.Graphics = true;
  display.Damage.AddAll();
  display.Dac = DefaultVgaPalette();
  ++display.DacVersion;
  B().DisplayModeChanged();
}

void SetTextMode() {
  PictureWritten();
  display.Graphics = false;
  display.Damage.AddAll();
  console.Clear();
  B().DisplayModeChanged();
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  std::uint8_t* e = &display.Dac[3 * std::size_t(index)];
  // Each component keeps its low six bits: 63 stays 63, but 64 becomes 0. The backend is passed
  // the values as given.
  e[0] = red & 63;
  e[1] = green & 63;
  e[2] = blue & 63;
  ++display.DacVersion;
  B().DacEntryWritten(index, red, green, blue);
}

void ClearConsole() { console.Clear(); }

void ConsoleLine(std::string_view text) {
  B().ConsoleLine(text);
  console.AddLine(text);
}

void ErrorLine(std::string_view text) { B().ErrorLine(text); }

// --- Keyboard ------------------------------------------------------------------------------------

bool KeyWaiting() {
  B().Poll(InputCall::KeyTest);
  // Checked after the poll, so that a break noted during it ends the program in this same call.
  HonourBreak();
  return !keyBuffer.Keys.empty();
}

// Takes one byte from the queue, waiting when it is empty. A wait may end without a key, hence the
// loop, and the break is tested after each wait so that it can end a program that is waiting.
TypedKey ReadTypedKey() {
  HonourBreak();
  B().TakeInput(KeyCall::Read);
  while (keyBuffer.Keys.empty()) {
    B().WaitForInput();
    HonourBreak();
  }
  const TypedKey k = keyBuffer.Keys.front();
  keyBuffer.Keys.pop_front();
  return k;
}

std::uint8_t ReadKey() { return ReadTypedKey().Character; }

void FlushKeyboard() {
  HonourBreak();
  B().TakeInput(KeyCall::Flush);  // keys already typed but not yet taken in go too
  keyBuffer.Reset();
}

void BeginTextInput() {
  if (textInput.Active) return;
  textInput.Active = true;
  B().TextInputChanged();
}

void EndTextInput() {
  if (!textInput.Active) return;
  textInput.Active = false;
  B().TextInputChanged();
}

// --- Time ----------------------------------------------------------------------------------------

void WaitMs(std::uint16_t ms) { B().Delay(ms); }

void WaitForOtherProgram(std::uint16_t ms) { B().WaitForOtherProgram(ms); }

void StartTicks(void (*handler)()) {
  // A running source is stopped first, so the backend sees TicksStopping before the next
  // TicksStarted.
  if (tickSource.Handler) StopTicks();
  tickSource.Handler = handler;
  tickSource.Schedule.Start(B().NowNs());
  B().TicksStarted();
}

void StopTicks() {
  if (!tickSource.Handler) return;
  // The handler is cleared only after this call, so a tick delivered during it still runs.
  B().TicksStopping();
  tickSource.Handler = nullptr;
}

std::uint32_t TimeOfDayHundredths() { return B().TimeOfDayHundredths(); }

std::uint64_t NextTickDueNs() { return tickSource.Handler ? tickSource.Schedule.NextDueNs() : NeverNs; }

// Delivers one tick without looking at the clock; DeliverTicksDue instead takes as many as the
// given time calls for.
void DeliverNextTick() {
  if (!tickSource.Handler) return;
  ++tickSource.Schedule.Delivered;
  tickSource.Handler();
}

std::uint64_t DeliverTicksDue(std::uint64_t nowNs) {
  if (!tickSource.Handler) return 0;
  const std::uint64_t n = tickSource.Schedule.TakeDue(nowNs);
  // The handler may itself call StopTicks, so it is tested before each tick. The count returned is
  // of the ticks due, even if some were then not run.
  for (std::uint64_t i = 0; i < n && tickSource.Handler; ++i) tickSource.Handler();
  return n;
}

// --- Events --------------------------------------------------------------------------------------

void KeyPressed(std::string_view bytes, std::uint8_t place) {
  InputCame();
  for (char c : bytes) keyBuffer.Keys.push_back({static_cast<std::uint8_t>(c), place});
}

// Gives the letter only for a single printable ASCII character that is neither a space nor a Latin
// letter: ";" with 'q' gives 'q', while "a", or a byte from 128 up, gives 0.
std::uint8_t SignPlace(std::string_view characters, std::uint8_t letter) {
  if (characters.size() != 1 || letter < 'a' || letter > 'z') return 0;
  const auto c = static_cast<unsigned char>(characters[0]);
  const bool latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c > ' ' && c < 127 && !latin ? letter : 0;
}

void PointerMoved(int x, int y) {
  InputCame();
  mouseDriver.X = std::uint16_t(std::clamp(x, 0, int(MouseMaxX)));
  mouseDriver.Y = std::uint16_t(std::clamp(y, 0, int(MouseMaxY)));
}

void ButtonDown(std::uint16_t button) {
  InputCame();
  mouseDriver.Buttons |= button;
  if (button) mouseDriver.PressUnread = true;
}

void ButtonUp(std::uint16_t button) {
  InputCame();
  if ((button & ButtonLeft) && (mouseDriver.Buttons & ButtonLeft)) {
    ++mouseDriver.ReleaseCount;
    mouseDriver.ReleaseX = mouseDriver.X;
    mouseDriver.ReleaseY = mouseDriver.Y;
  }
  mouseDriver.Buttons &= std::uint16_t(~button);
}

void BreakRequested() { breakPending.store(true); }

// --- Process -------------------------------------------------------------------------------------

void SetInterruptHandlers(InterruptHandlers handlers) { interruptHandlers = handlers; }

[[noreturn]] void ExitProcess(int code, ExitReason reason) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (installedBackend) installedBackend->Shutdown({reason, code});
  std::fflush(stdout);
  std::_Exit(code);
}

[[noreturn]] void ExitAtOnce(int code) { std::_Exit(code); }

[[noreturn]] void WindowClosed() {
  if (interruptHandlers.OnClose) interruptHandlers.OnClose();
  ExitProcess(exits::Normal, ExitReason::Interrupted);
}

void HonourBreak() {
  // A plain read first: this runs at every input call, and a locked exchange each time would
  // cost more than the rest of a mouse-driver call.
  if (!breakPending.load(std::memory_order_relaxed) || !breakPending.exchange(false)) return;
  if (interruptHandlers.OnBreak) interruptHandlers.OnBreak();
  ExitProcess(exits::Break, ExitReason::Interrupted);
}

void RunShutDown() {
  if (interruptHandlers.ShutDown) interruptHandlers.ShutDown();
}

}  // namespace platform
