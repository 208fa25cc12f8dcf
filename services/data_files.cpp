// The game's data files: the file check, the font "gr.fnt", the palette files and the pictures.
#include "services/data_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/gif_decoder.h"
#include "gfx/palette.h"
#include "platform/platform.h"
#include "services/way_out.h"

namespace binora {

namespace {
constexpr const char* FontFile = "gr.fnt";
}  // namespace

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  // Read and write access, as every data file is opened: a write-protected file counts as missing.
  std::FILE* f = std::fopen(std::string(name).c_str(), "r+b");
  if (!f) return false;
  std::fclose(f);
  return true;
}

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
  std::FILE* f = std::fopen(FontFile, "rb");
  if (!f) RunTimeFailure(ExitUnreadableFile, "binora: cannot open the font file gr.fnt");
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) RunTimeFailure(ExitUnreadableFile, "binora: cannot read the font file gr.fnt");
  // A partial last glyph would be read past the end of the file.
  if (bytes.size() % GlyphBytes != 0)
    RunTimeFailure(ExitUnreadableFile,
                   "binora: the font file gr.fnt is not a whole number of 64-byte glyphs");
  // The table has room for codes 32 to 233; glyphs beyond those have no code and are left out.
  const std::size_t used = std::min(bytes.size(), FontTableBytes);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used), font.table->begin());
}

void LoadPalette(std::string_view name) {
  if (!FileExists(name)) FatalLoadError(name);
  const std::string path(name);
  // The whole file is read before any entry changes, so a short file leaves the palette as it was.
  std::array<std::uint8_t, PaletteFileBytes> buffer{};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) RunTimeFailure(ExitUnreadableFile, "binora: cannot open the palette file " + path);
  const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
  std::fclose(f);
  if (got != buffer.size())
    RunTimeFailure(ExitUnreadableFile, "binora: the palette file " + path + " is shorter than 768 bytes");
  // Bytes past 63 go to the adapter as they are; it uses only their low six bits.
  for (int i = 0; i < 256; ++i)
    SetPaletteEntry(static_cast<std::uint8_t>(i), buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
}

void ShowPicture(std::string_view name) {
  GifDecoder* decoder = GifDecoder::Open(name);
  if (!decoder) RunTimeFailure(ExitOutOfMemory, "binora: not enough memory to decode " + std::string(name));
  decoder->Decode();
  decoder->Close();
}

}  // namespace binora
