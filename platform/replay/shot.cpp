// Shots of the replay: binary PPM (colours expanded to 8 bits), raw indices plus the palette, or
// the indexed PNG that the desktop's screenshots are too.
#include "platform/replay/shot.h"

#include "platform/png_shot.h"

namespace platform::replay {

std::string EncodeShot(script::ShotFormat format, const std::uint8_t* pixels, const DacPalette& palette) {
  if (format == script::ShotFormat::Png) return EncodePngShot(pixels, palette);
  std::string out;
  if (format == script::ShotFormat::Raw) {
    out.reserve(VisibleBytes + palette.size());
    if (pixels) {
      out.append(reinterpret_cast<const char*>(pixels), VisibleBytes);
    } else {
      out.append(VisibleBytes, '\0');
    }
    for (std::uint8_t c : palette) out.push_back(static_cast<char>(c & 63));
    return out;
  }
  out = "P6\n" + std::to_string(ScreenWidth) + " " + std::to_string(ScreenHeight) + "\n255\n";
  out.reserve(out.size() + 3 * VisibleBytes);
  for (std::size_t i = 0; i < VisibleBytes; ++i) {
    if (!pixels) {
      out.append(3, '\0');  // the text screen is black whatever the palette says
      continue;
    }
    const std::uint8_t* rgb = &palette[3 * std::size_t(pixels[i])];
    for (int k = 0; k < 3; ++k) out.push_back(static_cast<char>(ExpandComponent(rgb[k])));
  }
  return out;
}

}  // namespace platform::replay
