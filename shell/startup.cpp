// Start-up, the image buffers, the data-file checks and every way out of the program.
#include "shell/startup.h"

#include <cstdlib>

namespace binora {

ImageState images;

// TODO: start-up and the ways out.
bool FileExists(std::string_view) { std::abort(); }
void FatalLoadError(std::string_view) { std::abort(); }
void ShutDownToText() { std::abort(); }
void RunTimeFailure(int, std::string_view) { std::abort(); }
void AllocateImages() { std::abort(); }
void ReleaseImages() { std::abort(); }
void ShowPicture(std::string_view) { std::abort(); }
void RunBinora() { std::abort(); }

}  // namespace binora
