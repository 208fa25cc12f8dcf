// Picture decoding speed: our GifDecoder against giflib's DGifSlurp on the same bytes in memory,
// timed in alternation (ours, giflib, ours, giflib, ...) so that both see the same machine, with
// the ratio taken pair by pair.
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/gif_decoder.h"
#include "gfx/screen.h"
#include "tools/gif_writer/gif_writer.h"

#ifndef BINORA_DATA_DIR
#define BINORA_DATA_DIR "data"
#endif

namespace {

using binora::gfx::GifDecoder;
using binora::gfx::screen;
using Clock = std::chrono::steady_clock;

struct Picture {
  std::string name;
  bool gamePicture = false;         // one of the game's own files
  std::vector<std::uint8_t> bytes;  // the GIF file
  int width = 0, height = 0;
  bool interlaced = false;
  std::vector<std::uint8_t> pixels;  // what giflib decodes, row by row
};

std::vector<Picture> pictures;

// --- The two decoders on bytes in memory --------------------------------------------------------

struct MemoryReader {
  const std::uint8_t* at;
  std::size_t left;
};

int ReadFromMemory(GifFileType* gif, GifByteType* dst, int n) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t take = std::min<std::size_t>(r->left, static_cast<std::size_t>(n));
  std::memcpy(dst, r->at, take);
  r->at += take;
  r->left -= take;
  return static_cast<int>(take);
}

// Opens and slurps the picture; nullptr when giflib refuses it.
GifFileType* SlurpWithGiflib(const std::vector<std::uint8_t>& bytes) {
  MemoryReader reader{bytes.data(), bytes.size()};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!gif) return nullptr;
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    return nullptr;
  }
  return gif;
}

void DecodeWithOurs(const std::vector<std::uint8_t>& bytes) {
  GifDecoder* d = GifDecoder::OpenBytes(bytes.data(), bytes.size());
  if (!d) std::abort();
  d->Decode();
  d->Close();
}

void DecodeWithGiflib(const std::vector<std::uint8_t>& bytes) {
  GifFileType* gif = SlurpWithGiflib(bytes);
  if (!gif) std::abort();
  int error = 0;
  DGifCloseFile(gif, &error);
}

// --- The pictures -------------------------------------------------------------------------------

// A fixed generator, so that every run measures the same pictures.
std::uint32_t NextNoise(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

binora::gifwriter::Picture Noise(int w, int h) {
  binora::gifwriter::Picture p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h)};
  std::uint32_t state = 0x2545F491u;
  for (auto& v : p.pixels) v = static_cast<std::uint8_t>(NextNoise(state) >> 24);
  return p;
}

// A diagonal sweep through all 256 colours: long runs that repeat, shifted, row after row.
binora::gifwriter::Picture Gradient(int w, int h) {
  binora::gifwriter::Picture p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels[std::size_t(y) * w + std::size_t(x)] = static_cast<std::uint8_t>((x + y) * 255 / (w + h - 2));
  return p;
}

// Soft shapes with a sprinkling of noise, as a scanned or drawn picture has: strings of every
// length.
binora::gifwriter::Picture Scene(int w, int h) {
  binora::gifwriter::Picture p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h)};
  std::uint32_t state = 0x9E3779B9u;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned shade = unsigned(x / 7 + y / 5 + (x * y) / 4001 + ((x / 40 + y / 30) % 3) * 60);
      p.pixels[std::size_t(y) * w + std::size_t(x)] =
          static_cast<std::uint8_t>(NextNoise(state) % 17 == 0 ? NextNoise(state) >> 24 : shade);
    }
  return p;
}

// What the game's decoder leaves on the screen for giflib's pixels: each row in the order the
// file stores it, its first 801 pixels from column 0 of its screen row on, through the 16-bit
// offset, so that a row wider than the screen runs into the next ones until they are drawn.
std::vector<std::uint8_t> ExpectedScreen(const Picture& pic) {
  std::vector<std::uint8_t> s(binora::gfx::ScreenBufferBytes, 0xA5);
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < (pic.interlaced ? 4 : 1); ++pass)
    for (int y = pic.interlaced ? start[pass] : 0; y < pic.height; y += pic.interlaced ? step[pass] : 1)
      for (int x = 0; x < std::min(pic.width, 801); ++x)
        s[(320u * unsigned(y) + unsigned(x)) & 0xFFFFu] = pic.pixels[std::size_t(y) * pic.width + x];
  return s;
}

bool LoadPictures(const std::string& dataDir) {
  for (const char* name : {"qx", "qx2", "qx3n", "intro"}) {
    std::ifstream in(dataDir + "/" + name, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "gif_bench: %s/%s not found (build the data target)\n", dataDir.c_str(), name);
      return false;
    }
    Picture pic;
    pic.name = name;
    pic.gamePicture = true;
    pic.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    pictures.push_back(std::move(pic));
  }
  using binora::gifwriter::Encode;
  struct Made {
    const char* name;
    binora::gifwriter::Picture picture;
    binora::gifwriter::Options options;
  };
  const Made made[] = {
      {"noise", Noise(320, 200), {}},
      {"gradient", Gradient(320, 200), {}},
      {"scene-lace", Scene(320, 200), {.interlaced = true}},
      {"noise-lace", Noise(320, 200), {.interlaced = true}},
      {"scene-1024", Scene(1024, 768), {}},
  };
  for (const Made& m : made) {
    Picture pic;
    pic.name = m.name;
    pic.bytes = Encode(m.picture, m.options);
    pictures.push_back(std::move(pic));
  }
  for (Picture& pic : pictures) {
    GifFileType* gif = SlurpWithGiflib(pic.bytes);
    if (!gif) {
      std::fprintf(stderr, "gif_bench: giflib cannot read %s\n", pic.name.c_str());
      return false;
    }
    const SavedImage& image = gif->SavedImages[0];
    pic.width = image.ImageDesc.Width;
    pic.height = image.ImageDesc.Height;
    pic.interlaced = image.ImageDesc.Interlace;
    pic.pixels.assign(image.RasterBits, image.RasterBits + std::size_t(pic.width) * std::size_t(pic.height));
    int error = 0;
    DGifCloseFile(gif, &error);
    // The writer's own pictures must come back as they were made, and both decoders must agree
    // pixel for pixel before their speeds mean anything.
    for (const Made& m : made)
      if (pic.name == m.name && pic.pixels != m.picture.pixels) {
        std::fprintf(stderr, "gif_bench: %s does not decode to what was encoded\n", m.name);
        return false;
      }
    screen.Bytes.fill(0xA5);
    DecodeWithOurs(pic.bytes);
    const std::vector<std::uint8_t> expected = ExpectedScreen(pic);
    if (!std::equal(expected.begin(), expected.end(), screen.Bytes.begin())) {
      std::fprintf(stderr, "gif_bench: %s: the two decoders differ\n", pic.name.c_str());
      return false;
    }
  }
  return true;
}

// --- Timing -------------------------------------------------------------------------------------

// Seconds for `count` decodes.
double TimeDecodes(const Picture& pic, bool ours, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (ours)
      DecodeWithOurs(pic.bytes);
    else
      DecodeWithGiflib(pic.bytes);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * double(v.size() - 1) + 0.5)];
}

struct Result {
  double oursRate = 0, giflibRate = 0;  // median pixels a second
  double ratio = 0, low = 0, high = 0;  // median ratio, and its 10th and 90th percentiles
  double lowest = 0, highest = 0;
};

// Pairs of samples, ours then giflib, each sample as many decodes as take about sampleSeconds;
// the ratio of each pair is giflib's time over ours.
Result Measure(const Picture& pic, int pairs, double sampleSeconds) {
  // Warm both up and find how many decodes make a sample.
  TimeDecodes(pic, true, 3);
  TimeDecodes(pic, false, 3);
  const double one = std::max(TimeDecodes(pic, true, 5), TimeDecodes(pic, false, 5)) / 5;
  const int count = std::max(1, static_cast<int>(sampleSeconds / one));
  std::vector<double> ours, giflib, ratios;
  for (int i = 0; i < pairs; ++i) {
    const double a = TimeDecodes(pic, true, count);
    const double b = TimeDecodes(pic, false, count);
    ours.push_back(a);
    giflib.push_back(b);
    ratios.push_back(b / a);
  }
  const double pixels = double(pic.width) * pic.height * count;
  return {pixels / Median(ours),
          pixels / Median(giflib),
          Median(ratios),
          Quantile(ratios, 0.1),
          Quantile(ratios, 0.9),
          *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end())};
}

// `gif_bench --profile PICTURE ours|giflib COUNT`: only that decoding, COUNT times, for a profiler
// (valgrind --tool=callgrind --toggle-collect='*ProfileDecodes*' gif_bench --profile noise ours 20).
__attribute__((noinline)) void ProfileDecodes(const Picture& pic, bool ours, int count) {
  TimeDecodes(pic, ours, count);
}

const Picture* Find(const char* name) {
  for (const Picture& p : pictures)
    if (p.name == name) return &p;
  std::fprintf(stderr, "gif_bench: no picture %s\n", name);
  return nullptr;
}

int Usage() {
  std::fputs(
      "usage: gif_bench [--pairs N] [--sample-ms MS] [PICTURE...]\n"
      "       gif_bench --profile PICTURE ours|giflib COUNT\n",
      stderr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = std::getenv("BINORA_DATA_DIR");
  if (!LoadPictures(dir && *dir ? dir : BINORA_DATA_DIR)) return 1;
  if (argc > 1 && std::strcmp(argv[1], "--profile") == 0) {
    if (argc != 5) return Usage();
    const Picture* pic = Find(argv[2]);
    if (!pic) return 64;
    ProfileDecodes(*pic, std::strcmp(argv[3], "ours") == 0, std::atoi(argv[4]));
    return 0;
  }
  int pairs = 101;
  double sampleSeconds = 0.001;
  std::vector<const Picture*> chosen;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc) {
      pairs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--sample-ms") == 0 && i + 1 < argc) {
      sampleSeconds = std::max(0.1, std::atof(argv[++i])) / 1000;
    } else if (argv[i][0] == '-') {
      return Usage();
    } else {
      const Picture* pic = Find(argv[i]);
      if (!pic) return 64;
      chosen.push_back(pic);
    }
  }
  if (chosen.empty())
    for (const Picture& p : pictures) chosen.push_back(&p);

  std::printf("%d pairs a picture, ours then giflib, about %.1f ms a sample\n\n", pairs,
              sampleSeconds * 1000);
  std::printf("%-10s %9s %4s %7s %8s %8s %6s %13s %13s  %s\n", "picture", "size", "lace", "bytes", "ours",
              "giflib", "ratio", "10%-90%", "min-max", "goal");
  std::printf("%-10s %9s %4s %7s %8s %8s %6s %13s %13s\n", "", "", "", "", "Mpx/s", "Mpx/s", "", "", "");
  for (const Picture* pic : chosen) {
    const Result r = Measure(*pic, pairs, sampleSeconds);
    const double goal = pic->gamePicture ? 2.5 : pic->name.starts_with("noise") ? 2.0 : 0;
    char goalText[32] = "";
    if (goal > 0)
      std::snprintf(goalText, sizeof goalText, "%.1f x: %s", goal, r.ratio >= goal ? "met" : "NOT MET");
    const std::string size = std::to_string(pic->width) + "x" + std::to_string(pic->height);
    char spread[32], extremes[32];
    std::snprintf(spread, sizeof spread, "%.2f-%.2f", r.low, r.high);
    std::snprintf(extremes, sizeof extremes, "%.2f-%.2f", r.lowest, r.highest);
    std::printf("%-10s %9s %4s %7zu %8.1f %8.1f %6.2f %13s %13s  %s\n", pic->name.c_str(), size.c_str(),
                pic->interlaced ? "yes" : "no", pic->bytes.size(), r.oursRate / 1e6, r.giflibRate / 1e6,
                r.ratio, spread, extremes, goalText);
    std::fflush(stdout);
  }
  return 0;
}
