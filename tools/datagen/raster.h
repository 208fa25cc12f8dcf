// Pictures while they are made: linear-light colour images, 8-bit index images, filters and PNG output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// A colour in linear light, premultiplied by its alpha.
struct Colour {
  float r = 0, g = 0, b = 0, a = 0;
};

Colour Mix(const Colour& under, const Colour& over);  // "over" composited on top
Colour FromSrgb8(int r, int g, int b, int a = 255);
std::array<std::uint8_t, 3> ToSrgb8(const Colour& c);  // the opaque colour after un-premultiplying
float SrgbToLinear(float v);
float LinearToSrgb(float v);

struct Image {
  int w = 0, h = 0;
  std::vector<Colour> px;
  Image() = default;
  Image(int width, int height, Colour fill = {})
      : w(width), h(height), px(std::size_t(width) * height, fill) {}
  Colour& at(int x, int y) { return px[std::size_t(y) * w + x]; }
  const Colour& at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// Area filter: every target pixel averages exactly the source area it covers.
Image Resize(const Image& src, int w, int h);
// The smallest rectangle holding every pixel with alpha above the threshold.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
Box OpaqueBounds(const Image& img, float threshold = 0.02f);
Image Crop(const Image& img, Box box);
// Draws src over dst with its top-left corner at (x, y), clipped.
void Composite(Image& dst, const Image& src, int x, int y);

// A picture as the game sees it: palette indices.
struct Indexed {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  Indexed() = default;
  Indexed(int width, int height, std::uint8_t fill = 0)
      : w(width), h(height), px(std::size_t(width) * height, fill) {}
  std::uint8_t& at(int x, int y) { return px[std::size_t(y) * w + x]; }
  std::uint8_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// 256 entries of 6-bit components, as the palette files hold them.
using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// Writes an RGB PNG of an index picture seen through a palette, each pixel scaled up by `scale`.
// Rows of 8-bit RGB (channels 3) or RGBA (channels 4) pixels as a PNG file.
void WritePixelsPng(const std::string& path, int w, int h, int channels,
                    const std::vector<std::uint8_t>& pixels);
void WritePng(const std::string& path, const Indexed& img, const Palette& pal, int scale = 1);
void WritePng(const std::string& path, const Image& img, int scale = 1);

}  // namespace datagen
