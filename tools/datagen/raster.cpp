// Colour conversion, the area filter, compositing and PNG output of the data tool.
#include "raster.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "check.h"

namespace datagen {

// Does the data tool's picture arithmetic on linear-light colours with premultiplied alpha, and
// writes the results as PNG. Eight-bit sRGB values are converted on the way in by FromSrgb8 and on
// the way out by ToSrgb8; resizing and compositing in between work on the linear values. Because
// alpha is already multiplied in, plain weighted sums are correct and clear pixels add no colour.
// Both WritePng versions expand their picture to RGB bytes and hand them to WritePixelsPng.
float SrgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float LinearToSrgb(float v) {
  // Keeps pow away from negative values and lets ToSrgb8 round to a byte without overflow.
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

Colour FromSrgb8(int r, int g, int b, int a) {
  // Full red at alpha 128 is stored as about 0.502 in both red and alpha.
  float al = a / 255.0f;
  return {SrgbToLinear(r / 255.0f) * al, SrgbToLinear(g / 255.0f) * al, SrgbToLinear(b / 255.0f) * al, al};
}

std::array<std::uint8_t, 3> ToSrgb8(const Colour& c) {
  std::array<std::uint8_t, 3> out{};
  // A clear pixel comes out black, and the division by alpha below is never by zero.
  if (c.a <= 0) return out;
  const float v[3] = {c.r / c.a, c.g / c.a, c.b / c.a};
  for (int i = 0; i < 3; ++i) out[i] = std::uint8_t(std::lround(LinearToSrgb(v[i]) * 255));
  return out;
}

Colour Mix(const Colour& under, const Colour& over) {
  float k = 1 - over.a;
  return {over.r + under.r * k, over.g + under.g * k, over.b + under.b * k, over.a + under.a * k};
}

Image Resize(const Image& src, int w, int h) {
  Require(w > 0 && h > 0 && src.w > 0 && src.h > 0, "resize of an empty picture");
  Image out(w, h);
  // Source pixels per target pixel. From 3 wide to 2 wide this is 1.5: target 0 takes all of
  // source 0 and half of source 1, with weights 1 and 0.5.
  const double sx = double(src.w) / w, sy = double(src.h) / h;
  for (int y = 0; y < h; ++y) {
    const double y0 = y * sy, y1 = y0 + sy;
    for (int x = 0; x < w; ++x) {
      const double x0 = x * sx, x1 = x0 + sx;
      double acc[4] = {0, 0, 0, 0}, total = 0;
      for (int j = int(y0); j < std::min(src.h, int(std::ceil(y1))); ++j) {
        const double wy = std::min(y1, j + 1.0) - std::max(y0, double(j));
        if (wy <= 0) continue;
        for (int i = int(x0); i < std::min(src.w, int(std::ceil(x1))); ++i) {
          const double wx = std::min(x1, i + 1.0) - std::max(x0, double(i));
          if (wx <= 0) continue;
          const Colour& c = src.at(i, j);
          const double k = wx * wy;
          acc[0] += c.r * k, acc[1] += c.g * k, acc[2] += c.b * k, acc[3] += c.a * k;
          total += k;
        }
      }
      // Dividing by the weight actually gathered turns the sums into an average, whatever the
      // scale.
      out.at(x, y) = {float(acc[0] / total), float(acc[1] / total), float(acc[2] / total),
                      float(acc[3] / total)};
    }
  }
  return out;
}

Box OpaqueBounds(const Image& img, float threshold) {
  // Starts inside out, so x1 is still -1 if no pixel passes the threshold, and an empty box is
  // returned.
  int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.at(x, y).a > threshold) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  // Both ends are included, hence the + 1: columns 3 to 7 are 5 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Crop(const Image& img, Box box) {
  // The box is not clipped here, so it must lie within the picture.
  Image out(box.w, box.h);
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) out.at(x, y) = img.at(box.x + x, box.y + y);
  return out;
}

void Composite(Image& dst, const Image& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
      dst.at(tx, ty) = Mix(dst.at(tx, ty), src.at(i, j));
    }
}

void WritePixelsPng(const std::string& path, int w, int h, int channels,
                    const std::vector<std::uint8_t>& pixels) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Require(f != nullptr, "cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back to this point on an error in the calls below, so it has to be set before
  // them.
  if (setjmp(png_jmpbuf(png))) Fail("PNG output failed for " + path);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows lie end to end without padding, so pixels must hold w * h * channels bytes.
  for (int y = 0; y < h; ++y) png_write_row(png, pixels.data() + std::size_t(y) * std::size_t(w) * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose writes out what is still buffered, so a full disk may show only here.
  Require(std::fclose(f) == 0, "cannot write " + path);
}

void WritePng(const std::string& path, const Indexed& img, const Palette& pal, int scale) {
  const int w = img.w * scale, h = img.h * scale;
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto& e = pal[img.at(x / scale, y / scale)];
      for (int c = 0; c < 3; ++c)
        rgb[(std::size_t(y) * w + x) * 3 + c] = std::uint8_t((e[c] & 63) * 255 / 63);
    }
  WritePixelsPng(path, w, h, 3, rgb);
}

void WritePng(const std::string& path, const Image& img, int scale) {
  const int w = img.w * scale, h = img.h * scale;
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Laid over opaque black first, since the file has no alpha channel.
      const auto c = ToSrgb8(Mix(Colour{0, 0, 0, 1}, img.at(x / scale, y / scale)));
      for (int k = 0; k < 3; ++k) rgb[(std::size_t(y) * w + x) * 3 + k] = c[k];
    }
  WritePixelsPng(path, w, h, 3, rgb);
}

}  // namespace datagen
