// The 8 x 8 code page 737 font from "gr.fnt", and text drawn with it.
#include "gfx/font.h"

#include <algorithm>
#include <string>

#include "gfx/palette.h"
#include "gfx/screen.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "shell/startup.h"

namespace binora {

FontState font;

namespace {
constexpr const char* FontFile = "gr.fnt";
constexpr int LastGlyphCode = FirstGlyphCode + GlyphCount - 1;  // 233, accented small omega
}  // namespace

void InitFont() {
  platform::ClearConsole();
  platform::ConsoleLine("Loading Greeks...");
  LoadFont();
}

void LoadFont() {
  // Zeroed first: codes that a short font file does not reach stay blank.
  font.table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
  font.table->fill(0);
  if (!FileExists(FontFile)) {
    // Nothing else is set up yet, so there is nothing to undo before leaving.
    platform::ConsoleLine("The file gr.fnt does not exist;");
    platform::ExitProcess(0);
  }
  const platform::files::FileBytes file =
      platform::files::ReadWholeFile(FontFile, platform::files::FontFileLimit);
  switch (file.problem) {
    case platform::files::ReadProblem::None:
      break;
    case platform::files::ReadProblem::NotARegularFile:
      platform::ConsoleLine("The file gr.fnt does not exist;");
      platform::ExitProcess(0);
    case platform::files::ReadProblem::TooLarge:
      RunTimeFailure(ExitUnreadableFile, "binora: the font file gr.fnt is larger than " +
                                             std::to_string(platform::files::FontFileLimit) + " bytes");
    case platform::files::ReadProblem::CannotOpen:
      RunTimeFailure(ExitUnreadableFile, "binora: cannot open the font file gr.fnt");
    case platform::files::ReadProblem::ReadFailed:
      RunTimeFailure(ExitUnreadableFile, "binora: cannot read the font file gr.fnt");
  }
  const std::string_view bytes = file.View();
  // A partial last glyph would be read past the end of the file.
  if (bytes.size() % GlyphBytes != 0)
    RunTimeFailure(ExitUnreadableFile,
                   "binora: the font file gr.fnt is not a whole number of 64-byte glyphs");
  // The table has room for codes 32 to 233; glyphs beyond those have no code and are left out.
  const std::size_t used = std::min(bytes.size(), FontTableBytes);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used), font.table->begin());
}

void DrawText(std::int16_t x, std::int16_t y, std::uint8_t colour, std::string_view text) {
  if (!font.table) return;
  int cx = x;
  for (unsigned char code : text) {
    // A code without a glyph still takes its cell.
    if (code < FirstGlyphCode || code > LastGlyphCode) {
      cx += 8;
      continue;
    }
    const std::uint8_t* glyph = font.table->data() + (code - FirstGlyphCode) * GlyphBytes;
    // Column by column, ink only: the cell's background shows through, and a cell past the
    // right edge carries on at the left one row lower, as the offset formula gives.
    for (int col = 0; col < 8; ++col, ++cx)
      for (int row = 0; row < 8; ++row)
        if (glyph[row * 8 + col] != 0)
          PutPixel(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(y + row), colour);
  }
}

void FreeFont() { font.table.reset(); }

}  // namespace binora
