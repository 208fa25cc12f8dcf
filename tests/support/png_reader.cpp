// The tests' PNG reader over libpng's row interface.
#include "tests/support/png_reader.h"

#include <png.h>

#include <cstring>

namespace binora::testing {

namespace {

// Decodes a PNG held in memory by giving libpng a read callback over a byte string and an error
// handler. ReadPng owns the result, the Source and the row pointers, and Read drives libpng to
// fill them. A libpng error ends in Complain, which stores the message and jumps back into Read,
// so a failed read still returns, with error set and the fields filled so far kept.
struct Source {
  const std::string* bytes;
  std::size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep to, png_size_t count) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  // The position never passes the size, so the subtraction cannot wrap. png_error does not return,
  // so the copy runs only when enough bytes are left.
  if (src->bytes->size() - src->at < count) png_error(png, "the file ends early");
  std::memcpy(to, src->bytes->data() + src->at, count);
  src->at += count;
}

void Complain(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngFile*>(png_get_error_ptr(png));
  out->error = message;
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// Everything that outlives a longjmp is reached through pointers to the caller's objects.
void Read(PngFile* out, Source* src, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, out, Complain, Warn);
  png_infop info = png_create_info_struct(png);
  // Zero on the direct call; a later error comes back here with 1, and only libpng's structs are
  // left to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_set_read_fn(png, src, ReadBytes);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bitDepth = png_get_bit_depth(png, info);
  out->colourType = png_get_color_type(png, info);
  out->interlace = png_get_interlace_type(png, info);
  png_colorp plte = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &plte, &entries) & PNG_INFO_PLTE)
    for (int i = 0; i < entries; ++i)
      out->palette.insert(out->palette.end(), {plte[i].red, plte[i].green, plte[i].blue});
  out->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Checked before the allocation, which this caps at 4096 * 65536 bytes, or 256 MiB.
  if (out->height > 4096 || rowBytes > 65536) png_error(png, "larger than any screen");
  out->samples.assign(rowBytes * out->height, 0);
  rows->resize(out->height);
  for (std::size_t y = 0; y < out->height; ++y) (*rows)[y] = out->samples.data() + y * rowBytes;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

PngFile ReadPng(const std::string& bytes) {
  PngFile out;
  Source src{&bytes};
  std::vector<png_bytep> rows;
  Read(&out, &src, &rows);
  return out;
}

}  // namespace binora::testing
