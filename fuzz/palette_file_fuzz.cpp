// Fuzz target for the palette loader: any bytes as "qx.pal". A file of 768 bytes or more must
// set all 256 entries from its first 768 bytes; a shorter one must end the program with one
// error line naming the file before any entry has changed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/way_out_backend.h"
#include "services/data_files.h"
#include "services/reset.h"

using namespace binora::services;

namespace {
using namespace binora;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MoveIntoScratchDir(argc, argv);
  fuzz::InstallWayOutBackend();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WayOutBackend& backend = fuzz::InstallWayOutBackend();
  backend.Clear();
  ResetServices();
  fuzz::WriteFile("qx.pal", data, size);
  bool ended = false;
  try {
    LoadPalette("qx.pal");
  } catch (const fuzz::WayOut&) {
    ended = true;
  }

  if (size < PaletteFileBytes) {
    if (!ended) fuzz::Fault("a short palette file loaded");
    if (backend.dacWrites != 0) fuzz::Fault("a short palette file changed entries");
    if (backend.errorLines.size() != 1 || backend.errorLines[0].find("qx.pal") == std::string::npos ||
        !backend.consoleLines.empty())
      fuzz::Fault("a short palette file did not end with one error line naming qx.pal");
    return 0;
  }
  if (ended) fuzz::Fault("a whole palette file ended the program");
  for (int i = 0; i < 256; ++i) {
    if (backend.dacWritesOf[i] != 1) fuzz::Fault("entry " + std::to_string(i) + " was not set once");
    for (int c = 0; c < 3; ++c)
      if (backend.dac[i][c] != data[3 * i + c])
        fuzz::Fault("entry " + std::to_string(i) + " is not the file's");
  }
  return 0;
}
