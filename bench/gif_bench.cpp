// Picture decoding speed: our GifDecoder against giflib's DGifSlurp on the same bytes in memory.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx/gif_decoder.h"
#include "gfx/screen.h"
#include "tools/gif_writer/gif_writer.h"

#ifndef BINORA_DATA_DIR
#define BINORA_DATA_DIR "data"
#endif

namespace {

using binora::GifDecoder;
using binora::screen;

struct Picture {
  std::string name;
  std::vector<std::uint8_t> bytes;  // the GIF file
  int width = 0, height = 0;
  bool interlaced = false;
  std::vector<std::uint8_t> pixels;  // what giflib decodes, row by row
};

std::vector<Picture> pictures;

// --- giflib from memory -------------------------------------------------------------------------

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

// --- The pictures -------------------------------------------------------------------------------

// A fixed generator, so that every run measures the same noise.
std::uint32_t NextNoise(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

std::vector<std::uint8_t> NoisePixels() {
  std::vector<std::uint8_t> p(320 * 200);
  std::uint32_t state = 0x2545F491u;
  for (auto& v : p) v = static_cast<std::uint8_t>(NextNoise(state) >> 24);
  return p;
}

// A diagonal sweep through all 256 colours: long runs that repeat, shifted, row after row.
std::vector<std::uint8_t> GradientPixels() {
  std::vector<std::uint8_t> p(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      p[std::size_t(y) * 320 + std::size_t(x)] = static_cast<std::uint8_t>((x + y) * 255 / 518);
  return p;
}

// Fills in size and giflib's pixels; false when giflib cannot read the file.
bool Describe(Picture& pic) {
  GifFileType* gif = SlurpWithGiflib(pic.bytes);
  if (!gif) return false;
  const SavedImage& image = gif->SavedImages[0];
  pic.width = image.ImageDesc.Width;
  pic.height = image.ImageDesc.Height;
  pic.interlaced = image.ImageDesc.Interlace;
  pic.pixels.assign(image.RasterBits, image.RasterBits + std::size_t(pic.width) * std::size_t(pic.height));
  int error = 0;
  DGifCloseFile(gif, &error);
  return true;
}

// Both decoders must agree pixel for pixel before their speeds mean anything.
bool SameOnScreen(const Picture& pic) {
  if (pic.width > binora::ScreenWidth || pic.height > binora::ScreenHeight) return true;  // not comparable
  screen.bytes.fill(0xA5);
  DecodeWithOurs(pic.bytes);
  for (int y = 0; y < pic.height; ++y) {
    const std::uint8_t* ours = screen.bytes.data() + std::size_t(y) * binora::ScreenWidth;
    const std::uint8_t* theirs = pic.pixels.data() + std::size_t(y) * std::size_t(pic.width);
    if (std::memcmp(ours, theirs, std::size_t(pic.width)) != 0) {
      std::fprintf(stderr, "gif_bench: %s: row %d differs between the two decoders\n", pic.name.c_str(), y);
      return false;
    }
  }
  return true;
}

bool LoadPictures(const std::string& dataDir) {
  for (const char* name : {"qx", "qx2", "qx3n", "intro"}) {
    std::ifstream in(dataDir + "/" + name, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "gif_bench: %s/%s not found (build the data target); left out\n", dataDir.c_str(),
                   name);
      continue;
    }
    Picture pic;
    pic.name = name;
    pic.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    pictures.push_back(std::move(pic));
  }
  const std::pair<const char*, std::vector<std::uint8_t>> made[] = {{"noise", NoisePixels()},
                                                                    {"gradient", GradientPixels()}};
  for (const auto& [name, pixels] : made) {
    Picture pic;
    pic.name = name;
    pic.bytes = binora::gifwriter::Encode({320, 200, pixels}, {});
    pictures.push_back(std::move(pic));
  }
  for (Picture& pic : pictures) {
    if (!Describe(pic)) {
      std::fprintf(stderr, "gif_bench: giflib cannot read %s\n", pic.name.c_str());
      return false;
    }
    if (!SameOnScreen(pic)) return false;
  }
  // The writer's own pictures must also come back as they were made.
  for (const auto& [name, pixels] : made) {
    auto it =
        std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.name == name; });
    if (it->pixels != pixels) {
      std::fprintf(stderr, "gif_bench: the %s picture does not decode to what was encoded\n", name);
      return false;
    }
  }
  return true;
}

// --- The benchmarks -----------------------------------------------------------------------------

void SetPixelRate(benchmark::State& state, const Picture& pic) {
  state.counters["px/s"] =
      benchmark::Counter(double(pic.width) * pic.height, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pic.bytes.size()));
}

void DecodeOurs(benchmark::State& state, const Picture* pic) {
  for (auto _ : state) {
    DecodeWithOurs(pic->bytes);
    benchmark::DoNotOptimize(screen.bytes.data());
    benchmark::ClobberMemory();
  }
  SetPixelRate(state, *pic);
}

void DecodeGiflib(benchmark::State& state, const Picture* pic) {
  for (auto _ : state) {
    GifFileType* gif = SlurpWithGiflib(pic->bytes);
    if (!gif) {
      state.SkipWithError("giflib failed");
      break;
    }
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    int error = 0;
    DGifCloseFile(gif, &error);
  }
  SetPixelRate(state, *pic);
}

// --- The comparison -----------------------------------------------------------------------------

struct Rates {
  double ours = 0, giflib = 0;
};
std::map<std::string, Rates> rates;

// Adds our speed as a multiple of giflib's to each of our runs, and keeps both for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown = runs;
    for (Run& run : shown) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name;  // "decode/<picture>/<decoder>"
      const std::size_t a = name.find('/'), b = name.rfind('/');
      if (a == std::string::npos || a == b) continue;
      const std::string picture = name.substr(a + 1, b - a - 1), decoder = name.substr(b + 1);
      auto it = run.counters.find("px/s");
      if (it == run.counters.end()) continue;
      Rates& r = rates[picture];
      if (decoder == "giflib") r.giflib = it->second.value;
      if (decoder == "ours") {
        r.ours = it->second.value;
        if (r.giflib > 0) run.counters["x_giflib"] = benchmark::Counter(r.ours / r.giflib);
      }
    }
    ConsoleReporter::ReportRuns(shown);
  }
};

}  // namespace

// `gif_bench --profile PICTURE ours|giflib COUNT`: only that decoding, COUNT times, for a profiler
// (valgrind --tool=callgrind --toggle-collect='*ProfileDecodes*' gif_bench --profile noise ours 20).
__attribute__((noinline)) void ProfileDecodes(const Picture& pic, bool ours, int count) {
  for (int i = 0; i < count; ++i) {
    if (ours) {
      DecodeWithOurs(pic.bytes);
    } else {
      GifFileType* gif = SlurpWithGiflib(pic.bytes);
      int error = 0;
      if (gif) DGifCloseFile(gif, &error);
    }
    benchmark::ClobberMemory();
  }
}

int Profile(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: gif_bench --profile PICTURE ours|giflib COUNT\n", stderr);
    return 64;
  }
  auto it =
      std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.name == argv[2]; });
  if (it == pictures.end()) {
    std::fprintf(stderr, "gif_bench: no picture %s\n", argv[2]);
    return 64;
  }
  ProfileDecodes(*it, std::strcmp(argv[3], "ours") == 0, std::atoi(argv[4]));
  return 0;
}

int main(int argc, char** argv) {
  const char* dir = std::getenv("BINORA_DATA_DIR");
  if (!LoadPictures(dir && *dir ? dir : BINORA_DATA_DIR)) return 1;
  if (argc > 1 && std::strcmp(argv[1], "--profile") == 0) return Profile(argc, argv);
  for (const Picture& pic : pictures) {
    // giflib first, so that our run can be set against it as soon as it is reported.
    benchmark::RegisterBenchmark(("decode/" + pic.name + "/giflib").c_str(), DecodeGiflib, &pic);
    benchmark::RegisterBenchmark(("decode/" + pic.name + "/ours").c_str(), DecodeOurs, &pic);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-9s %9s %6s %7s %12s %12s %7s  %s\n", "picture", "size", "lace", "bytes", "ours Mpx/s",
              "giflib Mpx/s", "ratio", "ours >= 1.5x giflib");
  for (const Picture& pic : pictures) {
    auto it = rates.find(pic.name);
    if (it == rates.end() || it->second.ours == 0 || it->second.giflib == 0) continue;
    const double ratio = it->second.ours / it->second.giflib;
    const std::string size = std::to_string(pic.width) + "x" + std::to_string(pic.height);
    std::printf("%-9s %9s %6s %7zu %12.1f %12.1f %7.2f  %s\n", pic.name.c_str(), size.c_str(),
                pic.interlaced ? "yes" : "no", pic.bytes.size(), it->second.ours / 1e6,
                it->second.giflib / 1e6, ratio, ratio >= 1.5 ? "yes" : "NO");
  }
  return 0;
}
