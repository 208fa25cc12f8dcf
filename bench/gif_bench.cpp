// Picture decoding speed: our GifDecoder against giflib's DGifSlurp on the same bytes in memory,
// timed in alternation (ours, giflib, ours, giflib, ...) so that both see the same machine, with
// the ratio taken pair by pair. Cold is one decode after the caches were swept, as the game's first
// decode of a picture; warm is a sample of many decodes in a row.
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

// Writes and reads a buffer twice the size of the processor's last cache, so that the decode
// after it finds neither the picture's bytes nor the decoder's tables nor its code in any cache:
// as the game's first decode of a picture finds them, after everything it did since start-up.
void EvictCaches() {
  static std::vector<std::uint8_t> sweep(std::size_t(64) << 20);
  static std::uint8_t round = 0;
  ++round;
  std::memset(sweep.data(), round, sweep.size());
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < sweep.size(); i += 64) sum += sweep[i];
  volatile std::uint64_t keep = sum;
  (void)keep;
}

// Seconds for one decode after the caches were swept.
double TimeColdDecode(const Picture& pic, bool ours) {
  EvictCaches();
  return TimeDecodes(pic, ours, 1);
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
  int oursCount = 1, giflibCount = 1;  // decodes a sample
};

Result Summarise(const Picture& pic, const std::vector<double>& ours, const std::vector<double>& giflib,
                 int oursCount, int giflibCount) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i)
    ratios.push_back((giflib[i] / giflibCount) / (ours[i] / oursCount));
  const double pixels = double(pic.width) * pic.height;
  return {pixels * oursCount / Median(ours),
          pixels * giflibCount / Median(giflib),
          Median(ratios),
          Quantile(ratios, 0.1),
          Quantile(ratios, 0.9),
          *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end()),
          oursCount,
          giflibCount};
}

// Warm: pairs of samples, ours then giflib. Each decoder's sample is as many decodes of its own as
// take about sampleSeconds, after one decode that is not timed, so that a sample times the
// decoder with its code, its tables and the picture in the caches and not the first decode after
// the other decoder's. The ratio of each pair is giflib's time a decode over ours.
Result MeasureWarm(const Picture& pic, int pairs, double sampleSeconds) {
  TimeDecodes(pic, true, 3);
  TimeDecodes(pic, false, 3);
  const double oursOne = TimeDecodes(pic, true, 5) / 5, giflibOne = TimeDecodes(pic, false, 5) / 5;
  const int oursCount = std::max(1, static_cast<int>(sampleSeconds / oursOne));
  const int giflibCount = std::max(1, static_cast<int>(sampleSeconds / giflibOne));
  std::vector<double> ours, giflib;
  for (int i = 0; i < pairs; ++i) {
    TimeDecodes(pic, true, 1);
    ours.push_back(TimeDecodes(pic, true, oursCount));
    TimeDecodes(pic, false, 1);
    giflib.push_back(TimeDecodes(pic, false, giflibCount));
  }
  return Summarise(pic, ours, giflib, oursCount, giflibCount);
}

// Cold: pairs of single decodes, ours then giflib, each after the caches were swept.
Result MeasureCold(const Picture& pic, int pairs) {
  std::vector<double> ours, giflib;
  for (int i = 0; i < pairs; ++i) {
    ours.push_back(TimeColdDecode(pic, true));
    giflib.push_back(TimeColdDecode(pic, false));
  }
  return Summarise(pic, ours, giflib, 1, 1);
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
      "usage: gif_bench [--runs N] [--pairs N] [--cold-pairs N] [--sample-ms MS] [PICTURE...]\n"
      "       gif_bench --profile PICTURE ours|giflib COUNT\n",
      stderr);
  return 64;
}

// The machine's load average over the last minute, as /proc/loadavg gives it ("?" elsewhere).
std::string LoadAverage() {
  char text[64] = "?";
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%63s", text) != 1) std::strcpy(text, "?");
    std::fclose(f);
  }
  return text;
}

std::string Range(const std::vector<double>& v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f-%.2f", *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return text;
}

const char* Goal(const Picture& pic, double ratio) {
  const double goal = pic.gamePicture ? 2.5 : pic.name.starts_with("noise") ? 2.0 : 0;
  if (goal == 0) return "";
  return ratio >= goal ? "met" : "NOT MET";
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
  int runs = 1, pairs = 101, coldPairs = 101;
  double sampleSeconds = 0.010;
  std::vector<const Picture*> chosen;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc) {
      pairs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--cold-pairs") == 0 && i + 1 < argc) {
      coldPairs = std::max(1, std::atoi(argv[++i]));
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

  std::printf(
      "ours against giflib, %d run(s); load average %s\n"
      "cold: %d pairs of single decodes, ours then giflib, each after the caches were swept\n"
      "warm: %d pairs of samples, ours then giflib, each about %.1f ms of decodes after one untimed\n"
      "ratio: giflib's time a decode over ours, the median of the pairs (10th-90th percentile)\n\n",
      runs, LoadAverage().c_str(), coldPairs, pairs, sampleSeconds * 1000);
  std::printf("%-10s %9s %4s %7s | %-35s | %-44s\n", "", "", "", "", "cold: Mpx/s ours, giflib, ratio",
              "warm: Mpx/s ours, giflib, ratio, decodes");
  // Each run's median ratios, picture by picture, for the summary over the runs.
  std::vector<std::vector<double>> colds(chosen.size()), warms(chosen.size());
  for (int run = 1; run <= runs; ++run) {
    if (runs > 1) std::printf("run %d (load average %s)\n", run, LoadAverage().c_str());
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      const Picture& pic = *chosen[k];
      const Result cold = MeasureCold(pic, coldPairs);
      const Result warm = MeasureWarm(pic, pairs, sampleSeconds);
      colds[k].push_back(cold.ratio);
      warms[k].push_back(warm.ratio);
      const std::string size = std::to_string(pic.width) + "x" + std::to_string(pic.height);
      std::printf(
          "%-10s %9s %4s %7zu | %6.1f %6.1f %6.2f (%5.2f-%5.2f) | %6.1f %6.1f %6.2f (%5.2f-%5.2f) %3d/%-3d\n",
          pic.name.c_str(), size.c_str(), pic.interlaced ? "lace" : "", pic.bytes.size(), cold.oursRate / 1e6,
          cold.giflibRate / 1e6, cold.ratio, cold.low, cold.high, warm.oursRate / 1e6, warm.giflibRate / 1e6,
          warm.ratio, warm.low, warm.high, warm.oursCount, warm.giflibCount);
      std::fflush(stdout);
    }
  }
  std::printf("\nmedian ratio over %d run(s) (range of the runs' medians); load average %s\n", runs,
              LoadAverage().c_str());
  std::printf("%-10s %22s %22s  %s\n", "picture", "cold", "warm",
              "goal (2.5 x the game's, 2 x noise), cold / warm");
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const Picture& pic = *chosen[k];
    const double cold = Median(colds[k]), warm = Median(warms[k]);
    char coldText[40], warmText[40];
    std::snprintf(coldText, sizeof coldText, "%.2f (%s)", cold, Range(colds[k]).c_str());
    std::snprintf(warmText, sizeof warmText, "%.2f (%s)", warm, Range(warms[k]).c_str());
    const char* coldGoal = Goal(pic, *std::min_element(colds[k].begin(), colds[k].end()));
    const char* warmGoal = Goal(pic, *std::min_element(warms[k].begin(), warms[k].end()));
    std::printf("%-10s %22s %22s  %s%s%s\n", pic.name.c_str(), coldText, warmText, coldGoal,
                *coldGoal ? " / " : "", warmGoal);
  }
  return 0;
}
