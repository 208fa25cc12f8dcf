// The game's data files: the file check, the font "gr.fnt", the palette files and the pictures.
#include "services/data_files.h"

#include <algorithm>
#include <array>
#include <string>

#include "gfx/font.h"
#include "gfx/gif_decoder.h"
#include "gfx/palette.h"
#include "platform/exit_codes.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "services/way_out.h"

namespace binora::services {

using namespace gfx;

namespace {
constexpr const char* FontFile = "gr.fnt";
}  // namespace

namespace files = platform::files;

namespace {

// A data file that is there but could not be read whole: too large for its kind, or an error of
// the system. One line naming it, and the run-time failure's exit code.
[[noreturn]] void DataFileReadFailure(const files::FileBytes& file, std::string_view what,
                                      std::string_view name, std::size_t limit) {
  const std::string subject = std::string(what) + " file " + std::string(name);
  if (file.Problem == files::ReadProblem::TooLarge)
    RunTimeFailure(platform::exits::UnreadableFile,
                   "binora: the " + subject + " is larger than " + std::to_string(limit) + " bytes");
  const char* step = file.Problem == files::ReadProblem::CannotOpen ? "open" : "read";
  RunTimeFailure(platform::exits::UnreadableFile, std::string("binora: cannot ") + step + " the " + subject);
}

}  // namespace

bool FileExists(std::string_view name) {
  // Read and write access, as every data file is opened: a write-protected file counts as missing,
  // and so does anything but a regular file (a directory, a FIFO, a device that never ends).
  return files::IsReadableAndWritableFile(name);
}

void InitFont() {
  platform::ClearConsole();
  platform::ConsoleLine("Loading Greeks...");
  LoadFont();
}

void LoadFont() {
  // Zeroed first: codes that a short font file does not reach stay blank.
  font.Table = std::make_unique<std::array<std::uint8_t, FontTableBytes>>();
  font.Table->fill(0);
  if (!FileExists(FontFile)) {
    // Nothing else is set up yet, so there is nothing to undo before leaving.
    platform::ConsoleLine("The file gr.fnt does not exist;");
    platform::ExitProcess(platform::exits::Normal, platform::ExitReason::Failed);
  }
  const files::FileBytes file = files::ReadWholeFile(FontFile, files::FontFileLimit);
  if (file.Problem == files::ReadProblem::NotARegularFile) {
    platform::ConsoleLine("The file gr.fnt does not exist;");
    platform::ExitProcess(platform::exits::Normal, platform::ExitReason::Failed);
  }
  if (file.Problem != files::ReadProblem::None)
    DataFileReadFailure(file, "font", FontFile, files::FontFileLimit);
  const std::string_view bytes = file.View();
  // A partial last glyph would be read past the end of the file.
  if (bytes.size() % GlyphBytes != 0)
    RunTimeFailure(platform::exits::UnreadableFile,
                   "binora: the font file gr.fnt is not a whole number of 64-byte glyphs");
  // The table has room for codes 32 to 233; glyphs beyond those have no code and are left out.
  const std::size_t used = std::min(bytes.size(), FontTableBytes);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used), font.Table->begin());
}

void LoadPalette(std::string_view name) {
  if (!FileExists(name)) FatalLoadError(name);
  const std::string path(name);
  // The 768 bytes are read before any entry changes, so a short file leaves the palette as it was.
  const files::FileBytes file = files::ReadFileStart(name, files::PaletteFileBytesRead);
  if (file.Problem == files::ReadProblem::NotARegularFile) FatalLoadError(name);
  // Never too large: only the first 768 bytes are read.
  if (file.Problem != files::ReadProblem::None)
    DataFileReadFailure(file, "palette", name, files::PaletteFileBytesRead);
  if (file.Size != PaletteFileBytes)
    RunTimeFailure(platform::exits::UnreadableFile,
                   "binora: the palette file " + path + " is shorter than 768 bytes");
  const std::uint8_t* buffer = file.Data.get();
  // Bytes past 63 go to the adapter as they are; it uses only their low six bits.
  for (int i = 0; i < 256; ++i)
    SetPaletteEntry(static_cast<std::uint8_t>(i), buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
}

void ShowPicture(std::string_view name) {
  const std::string path(name);
  const files::FileBytes file = files::ReadWholeFile(name, files::PictureFileLimit);
  if (file.Problem == files::ReadProblem::NotARegularFile) FatalLoadError(name);
  if (file.Problem != files::ReadProblem::None)
    DataFileReadFailure(file, "picture", name, files::PictureFileLimit);
  GifDecoder* decoder = GifDecoder::OpenBytes(file.Data.get(), file.Size);
  if (!decoder) RunTimeFailure(platform::exits::OutOfMemory, "binora: not enough memory to decode " + path);
  decoder->Decode();
  decoder->Close();
}

}  // namespace binora::services
