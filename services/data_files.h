// The game's data files: the file check, and loading the font, the palettes and the pictures,
// each ending the program through its way out when the file is missing or cannot be read.
#pragma once

#include <cstddef>
#include <string_view>

namespace binora {

constexpr std::size_t PaletteFileBytes = 768;

// Opens the file with read and write access and closes it again; "" is false.
bool FileExists(std::string_view name);

// Clears the console, prints "Loading Greeks..." and loads "gr.fnt".
void InitFont();
// Fills the font table from "gr.fnt"; a missing file prints its line and ends the program.
void LoadFont();

// Sets all 256 entries from the named file; a missing file is FatalLoadError, a short or
// unreadable one a run-time failure. The whole file is read before the first entry changes.
void LoadPalette(std::string_view name);

// Open, Decode and Close of a GifDecoder on the file; the caller has checked that it exists.
void ShowPicture(std::string_view name);

}  // namespace binora
