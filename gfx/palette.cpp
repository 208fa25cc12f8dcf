// The palette (DAC) entries and the raw 768-byte palette files.
#include "gfx/palette.h"

#include <string>

#include "platform/file_io.h"
#include "platform/platform.h"
#include "shell/startup.h"

namespace binora {

void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::SetDacEntry(index, red, green, blue);
}

void LoadPalette(std::string_view name) {
  if (!FileExists(name)) FatalLoadError(name);
  const std::string path(name);
  // The 768 bytes are read before any entry changes, so a short file leaves the palette as it was.
  const platform::files::FileBytes file =
      platform::files::ReadFileStart(name, platform::files::PaletteFileBytesRead);
  switch (file.problem) {
    case platform::files::ReadProblem::None:
      break;
    case platform::files::ReadProblem::NotARegularFile:
      FatalLoadError(name);
    case platform::files::ReadProblem::CannotOpen:
      RunTimeFailure(ExitUnreadableFile, "binora: cannot open the palette file " + path);
    case platform::files::ReadProblem::TooLarge:  // never: only the first 768 bytes are read
    case platform::files::ReadProblem::ReadFailed:
      RunTimeFailure(ExitUnreadableFile, "binora: cannot read the palette file " + path);
  }
  if (file.size != PaletteFileBytes)
    RunTimeFailure(ExitUnreadableFile, "binora: the palette file " + path + " is shorter than 768 bytes");
  const std::uint8_t* buffer = file.data.get();
  // Bytes past 63 go to the adapter as they are; it uses only their low six bits.
  for (int i = 0; i < 256; ++i)
    SetPaletteEntry(static_cast<std::uint8_t>(i), buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
}

void BlackOutPalette() {
  for (int i = 0; i < 256; ++i) SetPaletteEntry(static_cast<std::uint8_t>(i), 0, 0, 0);
}

}  // namespace binora
