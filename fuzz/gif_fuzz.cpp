// Fuzz target for the picture decoder: any bytes as a picture file must decode to an end without
// leaving the Screen or the decoder's tables, and the fast decoding must draw exactly what the
// step-by-step decoding draws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/gif_decoder.h"
#include "gfx/screen.h"

namespace {

using binora::GifDecoder;
using binora::screen;

std::array<std::uint8_t, binora::ScreenBufferBytes> firstScreen;

// What the screen holds before each decoding: the same bytes every time.
const std::array<std::uint8_t, binora::ScreenBufferBytes>& StartScreen() {
  static const auto start = [] {
    std::array<std::uint8_t, binora::ScreenBufferBytes> s{};
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return s;
  }();
  return start;
}

// Decodes the bytes onto a screen in a fixed state; returns the Status.
std::uint16_t DecodeOnce(const std::uint8_t* data, std::size_t size, bool shortcuts) {
  screen.bytes = StartScreen();
  GifDecoder* d = GifDecoder::OpenBytes(data, size);
  if (!d) std::abort();
  if (shortcuts)
    d->Decode();
  else
    d->DecodeWithoutShortcuts();
  const std::uint16_t status = d->Status();
  d->Close();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint16_t fast = DecodeOnce(data, size, true);
  firstScreen = screen.bytes;
  const std::uint16_t plain = DecodeOnce(data, size, false);
  if (fast != plain || firstScreen != screen.bytes) {
    std::fprintf(stderr, "gif_fuzz: the two decodings differ (status %u and %u)\n", fast, plain);
    std::abort();
  }
  return 0;
}
