// The indexed PNG of the visible screen, through libpng's whole-image writer.
#include "platform/png_shot.h"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/screen_size.h"

namespace platform {

std::string EncodePngShot(const std::uint8_t* pixels, const DacPalette& palette) {
  std::array<std::uint8_t, PaletteBytes> colours{};  // black, for the text screen
  std::vector<std::uint8_t> black;
  if (pixels) {
    for (std::size_t i = 0; i < PaletteBytes; ++i) colours[i] = ExpandComponent(palette[i]);
  } else {
    black.assign(VisibleBytes, 0);
    pixels = black.data();
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = ScreenWidth;
  image.height = ScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  // The first call only measures; the second writes into a buffer of that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, ScreenWidth, colours.data())) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, ScreenWidth, colours.data()))
    return {};
  out.resize(size);
  return out;
}

}  // namespace platform
