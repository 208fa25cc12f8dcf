// Fuzz target for the font loader and text drawing: any bytes as "gr.fnt". A whole number of
// 64-byte glyphs, up to the 202 of the font's bound, must load as exactly those glyphs with the
// rest blank; anything else must end the program with one error line naming the file. Text drawn with the
// loaded font at any place may only ink pixels of the Screen in its colour.
//
// Input: bytes 0-3 are the text's x and y (16-bit, little-endian), byte 4 its colour, byte 5 its
// length n; the next n bytes are the text and the rest is the font file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/way_out_backend.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/file_io.h"
#include "services/data_files.h"
#include "services/reset.h"

using namespace binora::gfx;
using namespace binora::services;

namespace {

using namespace binora;

constexpr std::size_t HeaderBytes = 6;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MoveIntoScratchDir(argc, argv);
  fuzz::InstallWayOutBackend();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WayOutBackend& backend = fuzz::InstallWayOutBackend();
  backend.Clear();
  ResetServices();
  std::uint8_t header[HeaderBytes] = {};
  std::copy(data, data + std::min(size, HeaderBytes), header);
  const auto x = static_cast<std::int16_t>(header[0] | header[1] << 8);
  const auto y = static_cast<std::int16_t>(header[2] | header[3] << 8);
  const std::uint8_t colour = header[4];
  const std::size_t rest = size > HeaderBytes ? size - HeaderBytes : 0;
  const std::size_t textBytes = std::min<std::size_t>(header[5], rest);
  const std::string_view text(reinterpret_cast<const char*>(data) + HeaderBytes, textBytes);
  const std::uint8_t* fontBytes = data + HeaderBytes + textBytes;
  const std::size_t fontSize = rest - textBytes;
  fuzz::WriteFile("gr.fnt", fontBytes, fontSize);

  bool ended = false;
  try {
    LoadFont();
  } catch (const fuzz::WayOut&) {
    ended = true;
  }

  if (fontSize % GlyphBytes != 0 || fontSize > platform::files::FontFileLimit) {
    if (!ended) fuzz::Fault("a font with a part glyph or over its bound loaded");
    if (backend.errorLines.size() != 1 || backend.errorLines[0].find("gr.fnt") == std::string::npos ||
        !backend.consoleLines.empty())
      fuzz::Fault("a part glyph or a font over its bound did not end with one error line naming gr.fnt");
    return 0;
  }
  if (ended) fuzz::Fault("a font of whole glyphs ended the program");
  if (!font.Table) fuzz::Fault("no font table after a load");
  const std::size_t loaded = std::min(fontSize, FontTableBytes);
  if (!std::equal(fontBytes, fontBytes + loaded, font.Table->begin()) ||
      !std::all_of(font.Table->begin() + static_cast<std::ptrdiff_t>(loaded), font.Table->end(),
                   [](std::uint8_t b) { return b == 0; }))
    fuzz::Fault("the font table is not the file's glyphs followed by blank ones");

  // A screen on which no byte has the text's colour yet, so that every change is seen.
  const std::uint8_t background = static_cast<std::uint8_t>(colour + 1);
  screen.Bytes.fill(background);
  std::size_t ink = 0;
  for (unsigned char code : text)
    if (code >= FirstGlyphCode && code < FirstGlyphCode + GlyphCount)
      ink += static_cast<std::size_t>(
          std::count_if(font.Table->begin() + (code - FirstGlyphCode) * GlyphBytes,
                        font.Table->begin() + (code - FirstGlyphCode + 1) * GlyphBytes,
                        [](std::uint8_t b) { return b != 0; }));
  DrawText(x, y, colour, text);
  std::size_t changed = 0;
  for (std::uint8_t b : screen.Bytes) {
    if (b == background) continue;
    if (b != colour) fuzz::Fault("text drew a pixel in another colour");
    ++changed;
  }
  if (changed > ink) fuzz::Fault("text drew more pixels than its glyphs hold");
  if (ink > 0 && changed == 0) fuzz::Fault("text with ink drew nothing");
  FreeFont();
  return 0;
}
