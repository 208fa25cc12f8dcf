// The picture decoder against giflib on a corpus of the GIF writer, and against the tests' plain
// reference decoder on those and on damaged files.
#include "gfx/gif_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/screen.h"
#include "platform/file_io.h"
#include "tests/gfx/fake_backend.h"
#include "tests/gfx/gif_reference_decoder.h"
#include "tools/gif_writer/gif_writer.h"

namespace binora {

using namespace binora::gfx;
namespace {

namespace fs = std::filesystem;
using GifOptions = gifwriter::Options;
using GifStats = gifwriter::Stats;
using gifwriter::PackCodes;
using gifwriter::Picture;
using gifwriter::WrapImageData;

// The test pictures say a logical screen bigger than the image, which the decoder ignores.
std::string EncodeGif(const Picture& p, GifOptions o, GifStats* stats = nullptr) {
  if (o.screenWidth == 0) o.screenWidth = p.width + 3;
  if (o.screenHeight == 0) o.screenHeight = p.height + 5;
  return gifwriter::EncodeToString(p, o, stats);
}

// --- Pictures -------------------------------------------------------------------------------------

struct Lcg {
  std::uint32_t s;
  std::uint32_t Next() { return (s = s * 1664525u + 1013904223u) >> 8; }
};

// Runs of colour with some noise: long strings and short ones, every colour of the range.
Picture Scene(int w, int h, int bits, std::uint32_t seed = 1) {
  Picture p{w, h, {}};
  Lcg r{seed};
  const int colours = 1 << bits;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels.push_back(static_cast<std::uint8_t>(
          (r.Next() % 11 == 0 ? r.Next() : unsigned(x / 3 + y / 5 + (x * y) / 97)) % colours));
  return p;
}

Picture Noise(int w, int h, int bits, std::uint32_t seed = 7) {
  Picture p{w, h, {}};
  Lcg r{seed};
  for (int i = 0; i < w * h; ++i) p.pixels.push_back(static_cast<std::uint8_t>(r.Next() % (1u << bits)));
  return p;
}

Picture Solid(int w, int h, std::uint8_t c) {
  return Picture{w, h, std::vector<std::uint8_t>(std::size_t(w) * h, c)};
}

// --- Decoding both ways ----------------------------------------------------------------------------

// What the screen holds before a picture: a pattern that is not any picture's content.
std::uint8_t Before(int offset) { return static_cast<std::uint8_t>(offset * 13 + (offset >> 7) + 5); }

void FillScreen() {
  for (int i = 0; i < int(ScreenBufferBytes); ++i) screen.Bytes[i] = Before(i);
}

struct OurResult {
  std::uint16_t openStatus = 0;  // after Open
  std::uint16_t status = 0;      // after Decode
  GifDecoder::Position where;
  std::array<std::uint8_t, ScreenBufferBytes> bytes{};
};

OurResult DecodeBytes(const std::string& gif, bool shortcuts = true) {
  FillScreen();
  GifDecoder* d = GifDecoder::OpenBytes(reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size());
  OurResult r;
  r.openStatus = d->Status();
  if (shortcuts)
    d->Decode();
  else
    d->DecodeWithoutShortcuts();
  r.status = d->Status();
  r.where = d->Where();
  d->Close();
  r.bytes = screen.Bytes;
  return r;
}

// The picture file read whole through the file module, as the game reads it, and decoded.
OurResult DecodeFile(const fs::path& file) {
  const platform::files::FileBytes bytes =
      platform::files::ReadWholeFile(file.string(), platform::files::PictureFileLimit);
  EXPECT_EQ(bytes.Problem, platform::files::ReadProblem::None) << file;
  return DecodeBytes(std::string(bytes.View()));
}

// Both of the decoder's ways end exactly as the reference decoder ends: pixels, statuses, row,
// column, pass and bytes read.
void ExpectAsTheReference(const std::string& gif) {
  std::array<std::uint8_t, ScreenBufferBytes> expected;
  for (int i = 0; i < int(ScreenBufferBytes); ++i) expected[i] = Before(i);
  const testing::ReferenceDecoding ref = testing::ReferenceDecode(gif, expected);
  for (const bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffered" : "step by step");
    const OurResult ours = DecodeBytes(gif, buffered);
    EXPECT_EQ(ours.openStatus, ref.openStatus);
    EXPECT_EQ(ours.status, ref.status);
    EXPECT_EQ(ours.where.Row, ref.row);
    EXPECT_EQ(ours.where.Column, ref.column);
    EXPECT_EQ(ours.where.Pass, ref.pass);
    EXPECT_EQ(ours.where.BytesRead, ref.bytesRead);
    const auto [o, e] = std::mismatch(ours.bytes.begin(), ours.bytes.end(), expected.begin());
    EXPECT_TRUE(o == ours.bytes.end()) << "first differing offset " << (o - ours.bytes.begin()) << ": "
                                       << int(*o) << " instead of " << int(*e);
  }
}

struct GiflibResult {
  bool slurped = false;
  int error = 0;
  int width = 0, height = 0;
  bool colourMap = false;
  std::vector<std::uint8_t> raster;
};

GiflibResult DecodeWithGiflib(const fs::path& file) {
  GiflibResult r;
  int err = 0;
  GifFileType* g = DGifOpenFileName(file.c_str(), &err);
  if (!g) {
    r.error = err;
    return r;
  }
  r.slurped = DGifSlurp(g) == GIF_OK;
  r.error = g->Error;
  if (g->ImageCount > 0 && g->SavedImages[0].RasterBits) {
    const auto& desc = g->SavedImages[0].ImageDesc;
    r.width = desc.Width;
    r.height = desc.Height;
    r.colourMap = g->SColorMap != nullptr || desc.ColorMap != nullptr;
    r.raster.assign(g->SavedImages[0].RasterBits,
                    g->SavedImages[0].RasterBits + std::size_t(r.width) * r.height);
  }
  DGifCloseFile(g, &err);
  return r;
}

class GifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("binora-gif-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Save(const std::string& name, const std::string& bytes) const {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  fs::path dir_;
};

// --- The corpus ------------------------------------------------------------------------------------

struct CorpusCase {
  std::string name;
  Picture picture;
  GifOptions options;
  std::function<bool(const GifStats&)> covers = [](const GifStats&) { return true; };
};

std::vector<CorpusCase> Corpus() {
  std::vector<CorpusCase> c;
  c.push_back({"1x1", Scene(1, 1, 2), {.minCodeSize = 2}});
  for (int m = 2; m <= 8; ++m) {
    GifOptions o{.minCodeSize = m, .interlaced = m % 2 == 0, .gif89a = m % 3 == 0};
    c.push_back({"min code size " + std::to_string(m), Scene(37, 23, m, m), o});
  }
  c.push_back({"300x180 interlaced, placed at (12, 7), local colour table",
               Scene(300, 180, 8),
               {.interlaced = true, .localTable = true, .left = 12, .top = 7}});
  c.push_back({"320x200, the table fills and is cleared", Noise(320, 200, 8), {}, [](const GifStats& s) {
                 return s.tableFilled && s.clearCodes > 1;
               }});
  c.push_back(
      {"320x200, the table fills and stays full",
       Noise(320, 200, 8),
       {.gif89a = true, .clearWhenFull = false},
       [](const GifStats& s) { return s.tableFilled && s.fullTableCodes > 1000 && s.clearCodes == 1; }});
  c.push_back({"320x200 interlaced, 4-bit, full table kept",
               Noise(320, 200, 4, 3),
               {.minCodeSize = 4, .interlaced = true, .clearWhenFull = false},
               [](const GifStats& s) { return s.fullTableCodes > 0; }});
  c.push_back({"several clear codes in a row",
               Scene(64, 40, 5),
               {.minCodeSize = 5, .leadingClears = 3, .clearEvery = 50, .clearRun = 4},
               [](const GifStats& s) { return s.clearCodes > 12; }});
  c.push_back({"solid picture: codes equal to the next free entry",
               Solid(320, 200, 3),
               {.minCodeSize = 2},
               [](const GifStats& s) { return s.nextEntryCodes > 100; }});
  c.push_back({"one-byte sub-blocks", Noise(50, 30, 6), {.minCodeSize = 6, .blockSize = 1}});
  c.push_back({"seven-byte sub-blocks, interlaced",
               Scene(51, 29, 7),
               {.minCodeSize = 7, .interlaced = true, .blockSize = 7}});
  for (int h = 1; h <= 9; ++h)
    c.push_back({"interlaced, height " + std::to_string(h),
                 Scene(5, h, 3, h),
                 {.minCodeSize = 3, .interlaced = true}});
  return c;
}

TEST_F(GifTest, CorpusCoversItsCases) {
  for (const auto& c : Corpus()) {
    GifStats stats;
    EncodeGif(c.picture, c.options, &stats);
    EXPECT_TRUE(c.covers(stats)) << c.name;
  }
}

// Every picture of the corpus gives, pixel for pixel, the indices that giflib gives. Where the
// game differs on purpose: the picture always starts at (0, 0) of the screen (giflib reports the
// descriptor's position, which the game ignores), the colour tables are never applied (the palette
// stays as it was), and the rest of the screen keeps what it had.
TEST_F(GifTest, CorpusDecodesAsGiflibDecodesIt) {
  auto& display = testing::Display();
  for (const auto& c : Corpus()) {
    SCOPED_TRACE(c.name);
    GifStats stats;
    const fs::path file = Save("picture.gif", EncodeGif(c.picture, c.options, &stats));
    const GiflibResult ref = DecodeWithGiflib(file);
    ASSERT_TRUE(ref.slurped) << "giflib error " << ref.error;
    ASSERT_EQ(ref.width, c.picture.width);
    ASSERT_EQ(ref.height, c.picture.height);
    ASSERT_EQ(ref.raster, c.picture.pixels) << "the test's encoder is wrong";

    display.ForgetCalls();
    const OurResult ours = DecodeFile(file);
    EXPECT_EQ(ours.where, DecodeBytes(EncodeGif(c.picture, c.options)).where) << "a file reads otherwise";
    EXPECT_TRUE(display.dacOrder.empty()) << "a colour table reached the palette";
    // A full table is recorded for the code that fills it, and nothing resets Status.
    EXPECT_EQ(ours.status, stats.tableFilled ? 9 : 0);
    int mismatches = 0;
    for (int off = 0; off < int(ScreenBufferBytes); ++off) {
      const int x = off % 320, y = off / 320;
      const bool inPicture = x < ref.width && y < ref.height;
      const std::uint8_t expected = inPicture ? ref.raster[std::size_t(y) * ref.width + x] : Before(off);
      if (ours.bytes[off] != expected && ++mismatches <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << int(ours.bytes[off]) << " instead of "
                      << int(expected);
    }
    EXPECT_EQ(mismatches, 0);
    ExpectAsTheReference(EncodeGif(c.picture, c.options));
  }
}

// giflib fails the picture when its data ends early and keeps the rows it finished; the game
// draws those rows and never the incomplete last one, which keeps what the screen had.
TEST_F(GifTest, IncompleteLastRowIsNotDrawn) {
  const Picture p = Scene(40, 10, 8);
  const fs::path file = Save("short.gif", EncodeGif(p, {.pixelCount = 40 * 10 - 13}));
  const GiflibResult ref = DecodeWithGiflib(file);
  EXPECT_FALSE(ref.slurped);
  ASSERT_EQ(ref.raster.size(), p.pixels.size());
  const OurResult ours = DecodeFile(file);
  EXPECT_EQ(ours.status, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 320; ++x) {
      const int off = y * 320 + x;
      const std::uint8_t expected = (y < 9 && x < 40) ? ref.raster[std::size_t(y) * 40 + x] : Before(off);
      ASSERT_EQ(ours.bytes[off], expected) << x << "," << y;
    }
}

// Minimum code sizes above 8 are beyond giflib; the game takes 9 as it comes and decodes 10 and
// 11 as well (literals are drawn as bytes), recording the size as a fault.
TEST_F(GifTest, WideLiteralCodesDecodeExactly) {
  const Picture p = Scene(60, 30, 8);
  for (auto [m, status] : {std::pair{9, 0}, std::pair{10, 7}, std::pair{11, 7}}) {
    SCOPED_TRACE(m);
    const OurResult ours = DecodeBytes(EncodeGif(p, {.minCodeSize = m, .clearEvery = 700}));
    EXPECT_EQ(ours.status, status);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) ASSERT_EQ(ours.bytes[y * 320 + x], p.At(x, y)) << x << "," << y;
    EXPECT_EQ(ours.bytes[60], Before(60));
  }
}

// --- Damaged files ---------------------------------------------------------------------------------

// Cut anywhere, a picture's file draws a whole number of its rows and nothing else.
TEST_F(GifTest, TruncatedFileDrawsOnlyTheRowsItHolds) {
  const Picture p = Scene(24, 10, 4);
  const std::string full = EncodeGif(p, {.minCodeSize = 4, .blockSize = 16});
  int lastRows = 0;
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    const OurResult ours = DecodeBytes(full.substr(0, len));
    int rows = 0;
    while (rows < 10 && std::equal(p.pixels.begin() + rows * 24, p.pixels.begin() + rows * 24 + 24,
                                   ours.bytes.begin() + rows * 320))
      ++rows;
    for (int off = 0; off < int(ScreenBufferBytes); ++off)
      if (off / 320 >= rows || off % 320 >= 24) {
        ASSERT_EQ(ours.bytes[off], Before(off)) << "offset " << off;
      }
    EXPECT_GE(rows, lastRows);
    lastRows = rows;
    if (len < full.size() - 2) {
      EXPECT_NE(ours.status, 0) << "the end code is not there";
    }
  }
  EXPECT_EQ(lastRows, 10);
}

std::string Replace(std::string s, std::size_t at, const std::string& with) {
  return s.replace(at, with.size(), with);
}

constexpr std::size_t GlobalTableEnd = 13 + 768;  // the encoder always writes a 256-entry table

TEST_F(GifTest, DamagedFilesEndAndStayInTheirRows) {
  const Picture p = Scene(30, 12, 4);
  const std::string good = EncodeGif(p, {.minCodeSize = 4});
  const std::size_t minSizeAt = GlobalTableEnd + 10;
  struct Damage {
    std::string what;
    std::string bytes;
    int openStatus, status;  // -1: any
    bool drawsPicture;       // the whole picture, exactly; else nothing at or past `reach` changes
    int reach;
  };
  std::string extension = good;
  extension.insert(GlobalTableEnd, std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
  // A block terminator between two sub-blocks: one stale byte joins the codes, and decoding goes on.
  std::string zeroBlock = EncodeGif(p, {.minCodeSize = 4, .blockSize = 16});
  zeroBlock.insert(minSizeAt + 1 + 17, std::string(1, '\0'));
  constexpr int All = int(ScreenBufferBytes);
  const std::vector<Damage> cases = {
      {"signature", Replace(good, 0, "BMP"), 2, 2, true, 0},
      {"no global colour table", EncodeGif(p, {.minCodeSize = 4, .globalTable = false}), 3, 3, true, 0},
      {"extension block first", extension, 4, -1, false, All},
      {"width 0", Replace(good, GlobalTableEnd + 5, std::string("\0\0", 2)), 0, 0, false, 0},
      {"min code size 0", Replace(good, minSizeAt, std::string(1, '\0')), 0, -1, false, All},
      {"min code size 12", Replace(good, minSizeAt, "\x0C"), 0, 7, false, 0},
      {"min code size 255", Replace(good, minSizeAt, "\xFF"), 0, 7, false, 0},
      {"zero-length block inside the data", zeroBlock, 0, -1, false, All},
      {"empty file", "", 1, 5, false, 0},
      {"header only", good.substr(0, 6), 1, 5, false, 0},
      {"data cut inside a sub-block", good.substr(0, minSizeAt + 40), 0, 5, false, 320 * 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OurResult ours = DecodeBytes(c.bytes);
    if (c.openStatus >= 0) {
      EXPECT_EQ(ours.openStatus, c.openStatus);
    }
    if (c.status >= 0) {
      EXPECT_EQ(ours.status, c.status);
    }
    for (int off = 0; off < All; ++off) {
      const int x = off % 320, y = off / 320;
      if (c.drawsPicture && x < 30 && y < 12) {
        ASSERT_EQ(ours.bytes[off], p.At(x, y)) << x << "," << y;
      } else if (c.drawsPicture || off >= c.reach) {
        ASSERT_EQ(ours.bytes[off], Before(off)) << x << "," << y;
      }
    }
    ExpectAsTheReference(c.bytes);
  }
}

// The row buffer holds 801 pixels: a wider row keeps its first 801, drawn from column 0 of its
// screen row on through the offset, so each row runs into the next ones until those are drawn.
TEST_F(GifTest, RowsWiderThanTheBufferKeepTheirFirst801Pixels) {
  const Picture p = Scene(1000, 3, 4);
  const OurResult ours = DecodeBytes(EncodeGif(p, {.minCodeSize = 4}));
  EXPECT_EQ(ours.status, 0);
  std::vector<int> expected(ScreenBufferBytes, -1);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 801; ++i) expected[320 * y + i] = p.At(i, y);
  for (int off = 0; off < int(ScreenBufferBytes); ++off)
    ASSERT_EQ(ours.bytes[off], expected[off] < 0 ? Before(off) : expected[off]) << "offset " << off;
}

// Pictures whose pixels between two clear codes are more than the decoder's buffer holds (64 KB),
// so that decoding goes on step by step in the middle of a row and takes the buffer up again at
// the next clear code; and rows wider than the row buffer, many of them.
TEST_F(GifTest, PicturesBeyondTheBufferEndAsTheReferenceEnds) {
  const struct {
    const char* what;
    Picture picture;
    GifOptions options;
  } cases[] = {
      {"solid, strings of up to 400 codes", Solid(400, 250, 1), {.minCodeSize = 2, .clearEvery = 400}},
      {"solid, interlaced, one clear code", Solid(330, 330, 2), {.minCodeSize = 2, .interlaced = true}},
      {"1024 wide", Scene(1024, 90, 8), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAsTheReference(EncodeGif(c.picture, c.options));
  }
}

// A block terminator where codes are still needed is recorded, and the code byte it gives is the
// stale first byte of the block before; here that byte is a second clear code, so the picture
// comes out whole.
TEST_F(GifTest, BlockTerminatorInsideTheDataGivesTheStaleByte) {
  // Minimum code size 7: every code is one byte until the table reaches 256 entries.
  const std::string data = std::string(
      "\x07"
      "\x01\x80"
      "\x00"
      "\x04\x01\x02\x03\x81"
      "\x00",
      10);
  const OurResult ours = DecodeBytes(WrapImageData(3, 1, data));
  EXPECT_EQ(ours.status, 5);
  EXPECT_EQ(ours.bytes[0], 1);
  EXPECT_EQ(ours.bytes[1], 2);
  EXPECT_EQ(ours.bytes[2], 3);
  EXPECT_EQ(ours.bytes[3], Before(3));
}

// Streams written code by code: exact results where the codes leave no choice.
TEST_F(GifTest, HandWrittenCodeStreams) {
  struct Stream {
    std::string what;
    int width, height, minCodeSize;
    std::vector<std::pair<int, int>> codes;
    int status;
    std::vector<std::uint8_t> row0;  // the first row, when it must be drawn
  };
  std::vector<std::pair<int, int>> noClear, loop;
  // Without a clear code the table starts empty with no code limit: each code widens the next.
  for (int i = 0; i < 30; ++i) noClear.push_back({i % 4, std::min(3 + i, 12)});
  noClear.push_back({5, 12});
  // Entries 10 and 11 made to point at each other: the string of 11 never reaches a literal.
  for (int i = 0; i < 9; ++i) loop.push_back({1, 4 + i});
  for (int code : {11, 10, 11, 9}) loop.push_back({code, 12});
  const std::vector<Stream> cases = {
      {"a code past the next free entry", 3, 1, 2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, 8, {1, 0, 0}},
      {"end code right after clear codes", 3, 1, 2, {{4, 3}, {4, 3}, {5, 3}, {1, 3}}, 8, {}},
      {"clear codes reset the width",
       4,
       1,
       2,
       {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {2, 3}, {6, 3}, {5, 3}},
       0,
       {1, 2, 3, 2}},
      {"no leading clear code", 16, 4, 2, noClear, -1, {}},
      {"a prefix chain that loops", 64, 80, 3, loop, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string gif =
        WrapImageData(c.width, c.height, std::string(1, char(c.minCodeSize)) + PackCodes(c.codes));
    const OurResult ours = DecodeBytes(gif);
    if (c.status >= 0) {
      EXPECT_EQ(ours.status, c.status);
    }
    if (!c.row0.empty()) {
      EXPECT_TRUE(std::equal(c.row0.begin(), c.row0.end(), ours.bytes.begin()));
      EXPECT_EQ(ours.bytes[c.row0.size()], Before(int(c.row0.size())));
    } else if (c.status == 8) {
      EXPECT_EQ(ours.bytes[0], Before(0));
    }
    ExpectAsTheReference(gif);
  }
}

// Random damage to sound files and random code streams: decoding ends every time, exactly as the
// reference decoder's ends.
TEST_F(GifTest, RandomDamageEndsAsTheReferenceEnds) {
  Lcg r{12345};
  const std::string base = EncodeGif(Scene(90, 50, 6), {.minCodeSize = 6, .blockSize = 40});
  for (int round = 0; round < 400; ++round) {
    std::string gif;
    if (round % 2 == 0) {
      gif = base;
      const int flips = 1 + int(r.Next() % 6);
      for (int i = 0; i < flips; ++i) {
        const std::size_t at = GlobalTableEnd + r.Next() % (gif.size() - GlobalTableEnd);
        gif[at] = static_cast<char>(r.Next());
      }
    } else {
      std::string data(1, static_cast<char>(r.Next() % 12));
      const int n = 1 + int(r.Next() % 3000);
      for (int i = 0; i < n; ++i) data.push_back(static_cast<char>(r.Next()));
      gif = WrapImageData(1 + int(r.Next() % 400), 1 + int(r.Next() % 250), data, r.Next() % 2 == 0);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectAsTheReference(gif);
    if (HasFailure()) return;
  }
}

// The fuzzing corpus keeps files for the odd paths they take.
TEST_F(GifTest, FuzzCorpusEndsAsTheReferenceEnds) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(BINORA_SOURCE_DIR) / "fuzz/corpus/gif")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    ExpectAsTheReference(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace binora
