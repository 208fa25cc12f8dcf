// The game's data files: the file check, and loading the font, the palettes and the pictures,
// each ending the program through its way out when the file is missing or cannot be read.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/screen_size.h"

namespace binora::services {

// A palette file is the 256 entries as the adapter takes them, with no header.
constexpr std::size_t PaletteFileBytes = platform::PaletteBytes;

// A regular file that opens for reading and writing; "" is false.
bool FileExists(std::string_view name);

// Clears the console, prints "Loading Greeks..." and loads "gr.fnt".
void InitFont();
// Fills the font table from "gr.fnt"; a missing file prints its line and ends the program.
void LoadFont();

// Sets all 256 entries from the first 768 bytes of the named file; a missing file or one that is
// not a regular file is FatalLoadError, a short or unreadable one a run-time failure. The bytes
// are read before the first entry changes.
void LoadPalette(std::string_view name);

// The file read whole (at most 1 MiB), then Open, Decode and Close of a GifDecoder on its bytes;
// the caller has checked that it exists.
void ShowPicture(std::string_view name);

}  // namespace binora::services
