// The palette (DAC) entries and the raw 768-byte palette files.
#include "gfx/palette.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "shell/startup.h"

namespace binora {

void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::SetDacEntry(index, red, green, blue);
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

void BlackOutPalette() {
  for (int i = 0; i < 256; ++i) SetPaletteEntry(static_cast<std::uint8_t>(i), 0, 0, 0);
}

}  // namespace binora
