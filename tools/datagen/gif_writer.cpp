// The data tool's pictures through the one GIF writer, and a check of each file against the
// game's loading rules.
#include "gif_writer.h"

#include <array>

#include "check.h"
#include "tools/gif_writer/gif_writer.h"

namespace datagen {

namespace {
constexpr int kMaxCodes = 4096;
}  // namespace

std::vector<std::uint8_t> EncodeGif(const Indexed& img, const Palette& pal) {
  Require(img.w > 0 && img.h > 0 && img.w <= 320 && img.h <= 200, "a picture must fit the 320 x 200 screen");
  std::vector<std::uint8_t> colours;
  for (const auto& e : pal)
    for (int c = 0; c < 3; ++c) colours.push_back(std::uint8_t((e[c] & 63) * 255 / 63));
  // A fresh table one entry short of the top, so that the loader's table never runs full.
  const binora::gifwriter::Options options{.colours = colours, .clearAtEntry = kMaxCodes - 2};
  return binora::gifwriter::Encode({img.w, img.h, img.px}, options);
}

void CheckGif(const std::vector<std::uint8_t>& f, const Indexed& expected, const std::string& name) {
  auto fail = [&](const std::string& why) { Fail(name + ": " + why); };
  std::size_t pos = 0;
  auto byte = [&]() -> int {
    if (pos >= f.size()) fail("the file ends before the end code");
    return f[pos++];
  };
  auto word = [&] {
    int lo = byte();
    return lo | byte() << 8;
  };
  if (f.size() < 13 || f[0] != 'G' || f[1] != 'I' || f[2] != 'F') fail("no GIF signature");
  pos = 10;
  const int flags = byte();
  if (!(flags & 0x80)) fail("no global colour table");
  pos = 13 + 3 * (std::size_t(2) << (flags & 7));
  if (byte() != 0x2C) fail("the image descriptor does not follow the colour table (an extension block?)");
  word(), word();
  const int w = word(), h = word();
  const int iflags = byte();
  if (iflags & 0xC0) fail("a local colour table or interlacing");
  if (w != expected.w || h != expected.h) fail("wrong picture size");
  const int minSize = byte();
  if (minSize < 2 || minSize > 9) fail("minimum code size outside 2..9");

  // The loader's decoding: codes across sub-blocks, a clear code first, growth to 12 bits.
  int left = 0;
  std::uint32_t acc = 0;
  int bits = 0;
  auto code = [&](int width) {
    while (bits < width) {
      if (left == 0) {
        left = byte();
        if (left == 0) fail("an empty sub-block where codes were still needed");
      }
      acc |= std::uint32_t(byte()) << bits;
      bits += 8;
      --left;
    }
    const int v = int(acc & ((1u << width) - 1));
    acc >>= width;
    bits -= width;
    return v;
  };
  const int clear = 1 << minSize, end = clear + 1;
  std::array<int, kMaxCodes> prefix{};
  std::array<std::uint8_t, kMaxCodes> suffix{};
  std::vector<std::uint8_t> pixels, str;
  int width = minSize + 1, next = 0, limit = 0, previous = -1;
  auto firstPixel = [&](int c) {
    while (c > clear - 1) c = prefix[c];
    return std::uint8_t(c);
  };
  auto expand = [&](int c) {
    str.clear();
    while (c > clear - 1) {
      str.push_back(suffix[c]);
      c = prefix[c];
    }
    str.push_back(std::uint8_t(c));
    pixels.insert(pixels.end(), str.rbegin(), str.rend());
  };
  for (int c = code(width), count = 0;; c = code(width), ++count) {
    if (count == 0 && c != clear) fail("the code stream does not begin with a clear code");
    if (c == end) break;
    if (c == clear) {
      width = minSize + 1, next = end + 1, limit = 1 << width, previous = -1;
      continue;
    }
    if (previous < 0) {
      if (c >= clear) fail("a table code right after a clear code");
      pixels.push_back(std::uint8_t(c));
      previous = c;
      continue;
    }
    if (c > next) fail("a code above the next free entry");
    suffix[next] = c < next ? firstPixel(c) : firstPixel(previous);
    prefix[next] = previous;
    ++next;
    expand(c);
    previous = c;
    if (next >= limit) {
      // The loader notes a full table at 12 bits as a fault; the writer clears before that.
      if (width == 12) fail("the code table ran full");
      limit *= 2, ++width;
    }
  }
  // Other readers expect the file to close properly after the end code.
  pos += std::size_t(left);
  if (byte() != 0 || byte() != 0x3B || pos != f.size())
    fail("no block terminator and trailer after the image");
  if (pixels.size() != expected.px.size()) fail("decoded pixel count differs");
  if (pixels != expected.px) fail("decoded pixels differ from the picture");
}

}  // namespace datagen
