// GIF87a writer of the data tool, and a check of each file against the game's loading rules.
#include "gif_writer.h"

#include <array>
#include <unordered_map>

#include "check.h"

namespace datagen {

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kMaxCodes = 4096;

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(std::uint8_t(v & 0xFF));
  out.push_back(std::uint8_t((v >> 8) & 0xFF));
}

// Packs codes least significant bit first and cuts them into sub-blocks of up to 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(int code, int width) {
    acc_ |= std::uint32_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      Byte(std::uint8_t(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Finish() {
    if (bits_ > 0) Byte(std::uint8_t(acc_ & 0xFF));
    acc_ = 0, bits_ = 0;
    Flush();
    out_.push_back(0);  // block terminator
  }

 private:
  void Byte(std::uint8_t b) {
    block_.push_back(b);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    if (block_.empty()) return;
    out_.push_back(std::uint8_t(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<std::uint8_t>& out_;
  std::vector<std::uint8_t> block_;
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeGif(const Indexed& img, const Palette& pal) {
  Require(img.w > 0 && img.h > 0 && img.w <= 320 && img.h <= 200, "a picture must fit the 320 x 200 screen");
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '7', 'a'};
  Put16(out, img.w);
  Put16(out, img.h);
  out.push_back(0xF7);  // global table of 256 entries, 8 bits of colour resolution
  out.push_back(0);     // background
  out.push_back(0);     // aspect
  for (const auto& e : pal)
    for (int c = 0; c < 3; ++c) out.push_back(std::uint8_t((e[c] & 63) * 255 / 63));
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, img.w);
  Put16(out, img.h);
  out.push_back(0);  // no local table, not interlaced
  out.push_back(kMinCodeSize);

  const int clear = 1 << kMinCodeSize, end = clear + 1;
  CodeWriter codes(out);
  std::unordered_map<std::uint32_t, int> table;  // (prefix code << 8 | pixel) -> code
  int next = end + 1, width = kMinCodeSize + 1;
  auto reset = [&] {
    table.clear();
    next = end + 1;
    width = kMinCodeSize + 1;
  };
  // The loader reads each code with a width fixed by the entries it has made so far, one fewer
  // than the writer's because it learns each entry a code later: grow only after that code.
  auto emit = [&](int code) {
    codes.Put(code, width);
    if (next >= (1 << width) && width < 12) ++width;
  };
  codes.Put(clear, width);
  int prefix = img.px[0];
  for (std::size_t i = 1; i < img.px.size(); ++i) {
    const std::uint8_t p = img.px[i];
    const std::uint32_t key = std::uint32_t(prefix) << 8 | p;
    auto it = table.find(key);
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    table.emplace(key, next++);
    // Start afresh one entry short of the top, so the loader's table never runs full.
    if (next == kMaxCodes - 1) {
      codes.Put(clear, width);
      reset();
    }
    prefix = p;
  }
  emit(prefix);
  codes.Put(end, width);
  codes.Finish();
  out.push_back(0x3B);
  return out;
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
