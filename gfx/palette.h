// The palette: 256 entries of 6-bit red, green, blue, and the raw 768-byte palette files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace binora {

constexpr std::size_t PaletteFileBytes = 768;
// The exit code when a data file is there but cannot be read in full (a palette, the font).
constexpr int ExitUnreadableFile = 2;

void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Sets all 256 entries from the named file; a missing file is FatalLoadError, a short or
// unreadable one a run-time failure. The whole file is read before the first entry changes.
void LoadPalette(std::string_view name);
void BlackOutPalette();

}  // namespace binora
