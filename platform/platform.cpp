// Dispatch of the platform functions to the installed backend, and the process exit.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/backend.h"

namespace platform {

namespace {
// Passes the display, console, keyboard and timing calls on to one installed backend and ends the
// process. The forwarding functions go through B(), which aborts with a message when nothing is
// installed, while CurrentBackend returns null then and leaves that check to its caller. The
// game's handlers are kept beside the backend: a close or a break runs the matching one first and
// falls back on ExitProcess.
std::unique_ptr<Backend> g_backend;
InterruptHandlers g_handlers;

Backend& B() {
  if (!g_backend) {
    std::fputs("binora: no platform backend installed\n", stderr);
    std::abort();
  }
  return *g_backend;
}
}  // namespace

void Backend::ConsoleLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Backend::ErrorLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void InstallBackend(std::unique_ptr<Backend> backend) { g_backend = std::move(backend); }
Backend* CurrentBackend() { return g_backend.get(); }

void AttachFrameBuffer(const std::uint8_t* frameBuffer) { B().AttachFrameBuffer(frameBuffer); }
void SetGraphicsMode() { B().SetGraphicsMode(); }
void SetTextMode() { B().SetTextMode(); }
void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  B().SetDacEntry(index, red, green, blue);
}

void ClearConsole() { B().ClearConsole(); }
void ConsoleLine(std::string_view text) { B().ConsoleLine(text); }
void ErrorLine(std::string_view text) { B().ErrorLine(text); }

bool KeyWaiting() { return B().KeyWaiting(); }
std::uint8_t ReadKey() { return B().ReadKey(); }
void FlushKeys() { B().FlushKeys(); }

void DelayMs(std::uint16_t ms) { B().DelayMs(ms); }
void StartTicks(void (*handler)()) { B().StartTicks(handler); }
void StopTicks() { B().StopTicks(); }
std::uint32_t TimeOfDayHundredths() { return B().TimeOfDayHundredths(); }

void SetInterruptHandlers(InterruptHandlers handlers) { g_handlers = handlers; }

// The second flush is needed because Shutdown may still print and std::_Exit writes out no stdio
// buffers. It runs no static destructors either, so g_backend is not destroyed here and Shutdown
// is its one chance to let go of the host.
[[noreturn]] void ExitProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_backend) g_backend->Shutdown();
  std::fflush(stdout);
  std::_Exit(code);
}

namespace detail {
// Exits with 0 when no handler is set or the handler returns.
[[noreturn]] void RaiseClose() {
  if (g_handlers.onClose) g_handlers.onClose();
  ExitProcess(0);
}
[[noreturn]] void RaiseBreak() {
  if (g_handlers.onBreak) g_handlers.onBreak();
  ExitProcess(255);
}
void RunShutDown() {
  if (g_handlers.shutDown) g_handlers.shutDown();
}
}  // namespace detail

}  // namespace platform
