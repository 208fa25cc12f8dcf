// Fuzz target for the picture decoder: any bytes as a picture file must decode to an end without
// leaving the Screen or the decoder's tables, and both of the decoder's ways (the buffered one and
// the step-by-step one) must end exactly as the tests' plain reference decoder ends: the same
// pixels on the screen, the same Status after the header and at the end, the same row, column,
// pass and bytes read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "gfx/gif_decoder.h"
#include "gfx/screen.h"
#include "tests/gfx/gif_reference_decoder.h"

namespace {

using binora::gfx::GifDecoder;
using binora::gfx::screen;
using Bytes = std::array<std::uint8_t, binora::gfx::ScreenBufferBytes>;

// What the screen holds before each decoding: the same bytes every time.
const Bytes& StartScreen() {
  static const auto start = [] {
    Bytes s{};
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return s;
  }();
  return start;
}

struct Ending {
  std::uint16_t openStatus, status;
  GifDecoder::Position where;
};

Ending DecodeOnce(const std::uint8_t* data, std::size_t size, bool buffered) {
  screen.Bytes = StartScreen();
  GifDecoder* d = GifDecoder::OpenBytes(data, size);
  if (!d) std::abort();
  Ending e{d->Status(), 0, {}};
  if (buffered)
    d->Decode();
  else
    d->DecodeWithoutShortcuts();
  e.status = d->Status();
  e.where = d->Where();
  d->Close();
  return e;
}

void Differ(const char* way, const Ending& e, const binora::testing::ReferenceDecoding& r, bool sameScreen) {
  std::fprintf(stderr,
               "gif_fuzz: the %s decoding ends otherwise than the reference:\n"
               "  open status %u / %u, status %u / %u, row %u / %u, column %d / %d, pass %u / %u, "
               "bytes read %zu / %zu, screen %s\n",
               way, e.openStatus, r.openStatus, e.status, r.status, e.where.Row, r.row, e.where.Column,
               r.column, e.where.Pass, r.pass, e.where.BytesRead, r.bytesRead,
               sameScreen ? "same" : "differs");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto expected = std::make_unique<Bytes>();
  *expected = StartScreen();
  const auto reference = binora::testing::ReferenceDecode(
      std::string_view(reinterpret_cast<const char*>(data), size), *expected);
  for (const bool buffered : {true, false}) {
    const Ending e = DecodeOnce(data, size, buffered);
    const bool sameScreen = screen.Bytes == *expected;
    if (!sameScreen || e.openStatus != reference.openStatus || e.status != reference.status ||
        e.where.Row != reference.row || e.where.Column != reference.column ||
        e.where.Pass != reference.pass || e.where.BytesRead != reference.bytesRead)
      Differ(buffered ? "buffered" : "step-by-step", e, reference, sameScreen);
  }
  return 0;
}
