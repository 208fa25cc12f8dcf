// Start-up, the image buffers, the data-file checks and every way out of the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace binora {

constexpr std::size_t ImageBufferBytes = 2252;  // 2-byte header + 50 x 45 pixels
constexpr std::size_t SaveAreaBytes = 7688;     // 2 + 126 x 61, the dialog area
constexpr int CardFaceCount = 50;
// The exit code of a failed allocation (image buffers, a picture's decoder).
constexpr int ExitOutOfMemory = 3;

struct ImageState {
  std::array<std::vector<std::uint8_t>, CardFaceCount + 1> CardFace;  // 1..50; 0 unused
  std::vector<std::uint8_t> CardBack, BorderTile, StartButtonImage, BounceSprite, SaveArea;
  bool allocated = false;
};
extern ImageState images;

// Opens the file with read and write access and closes it again; "" is false.
bool FileExists(std::string_view name);
// ShutDownToText, "Error loading <name> file", exit code 0.
[[noreturn]] void FatalLoadError(std::string_view name);
// FreeFont, RemoveTickTimer, ReleaseImages (when allocated), EnterTextMode.
void ShutDownToText();
// A failure the program does not handle itself (a short file, an I/O error): the shut-down
// steps that apply, one line on standard error, then the non-zero exit code.
[[noreturn]] void RunTimeFailure(int exitCode, std::string_view message);
void AllocateImages();
void ReleaseImages();
// Open, Decode and Close of a GifDecoder on the file; the caller has checked that it exists.
void ShowPicture(std::string_view name);

// Start-up, the main menu and the Esc way out. Never returns; the backend is installed.
[[noreturn]] void RunBinora();

}  // namespace binora
