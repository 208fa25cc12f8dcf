// Replays one golden folder and compares what the run leaves with what was recorded: every
// `.raw` shot byte for byte, the exit code, standard output and standard error, and the score
// file when the game wrote one. With BINORA_UPDATE_GOLDENS=1 it records them instead.
//
// Usage: golden_runner GOLDEN_DIR DIFF_DIR [PROGRAM]
//        golden_runner --png SHOT.raw OUT.png [SCALE]   (a shot as a picture, to look at)
//   GOLDEN_DIR holds script.txt, outcome.txt, the expected shots, optionally score (the score file
//   after the run, present only when the run changes it) and absent.txt (data files to delete
//   before the run, one name a line). A shot that differs is drawn into DIFF_DIR/NAME/SHOT.png as
//   expected | actual | difference. PROGRAM runs the script instead of binora-replay (it must leave
//   the same run; the goldens are never recorded from it).
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/replay_harness.h"

namespace fs = std::filesystem;
using binora::testing::DataDir;
using binora::testing::ReplayProgram;
using binora::testing::ReplayResult;
using binora::testing::RunCommand;
using binora::testing::ScratchDir;

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr std::size_t kPixels = std::size_t(kWidth) * kHeight, kShotBytes = kPixels + 768;

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Spill(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The run's outcome as kept in outcome.txt: readable, so that a reviewer sees a changed line.
std::string Outcome(const ReplayResult& r) {
  std::string text = "exit code " + std::to_string(r.exitCode) + "\n-- standard output\n" + r.out;
  if (!r.out.empty() && r.out.back() != '\n') text += "\n";
  text += "-- standard error\n" + r.err;
  if (!r.err.empty() && r.err.back() != '\n') text += "\n";
  return text;
}

std::set<std::string> ShotNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".raw") names.insert(entry.path().filename());
  return names;
}

// A shot's pixel (x, y) seen through its own palette, each 6-bit component widened to 8 bits.
std::array<std::uint8_t, 3> Rgb(const std::string& shot, std::size_t at) {
  std::array<std::uint8_t, 3> rgb{};
  const std::size_t entry = kPixels + 3 * std::size_t(std::uint8_t(shot[at]));
  for (int c = 0; c < 3; ++c) {
    const unsigned v = std::uint8_t(shot[entry + std::size_t(c)]) & 63u;
    rgb[std::size_t(c)] = std::uint8_t((v << 2) | (v >> 4));
  }
  return rgb;
}

std::string Colour(const std::string& shot, std::size_t at) {
  auto rgb = Rgb(shot, at);
  return "index " + std::to_string(std::uint8_t(shot[at])) + " (" + std::to_string(rgb[0]) + ", " +
         std::to_string(rgb[1]) + ", " + std::to_string(rgb[2]) + ")";
}

bool WritePng(const fs::path& path, int w, int h, const std::vector<std::uint8_t>& rgb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rgb[std::size_t(y) * std::size_t(w) * 3]);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

// A shot as the screen showed it, every pixel drawn as a SCALE x SCALE square.
bool WriteShotPng(const fs::path& path, const std::string& shot, int scale) {
  const int w = kWidth * scale, h = kHeight * scale;
  std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto c = Rgb(shot, std::size_t(y / scale) * kWidth + std::size_t(x / scale));
      std::copy(c.begin(), c.end(), &rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3]);
    }
  return WritePng(path, w, h, rgb);
}

// Expected | actual | difference, side by side. The difference shows the expected screen dimmed,
// with every pixel whose colour differs in full red.
bool WriteDiffPng(const fs::path& path, const std::string& expected, const std::string& actual) {
  const int w = 3 * kWidth + 2 * 4;  // two white gutters of 4 pixels
  std::vector<std::uint8_t> rgb(std::size_t(w) * kHeight * 3, 255);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t at = std::size_t(y) * kWidth + std::size_t(x);
      const auto e = Rgb(expected, at), a = Rgb(actual, at);
      const bool differs = e != a || expected[at] != actual[at];
      std::array<std::uint8_t, 3> d{};
      for (int c = 0; c < 3; ++c) d[std::size_t(c)] = std::uint8_t(e[std::size_t(c)] / 4);
      if (differs) d = {255, 0, 0};
      const std::array<std::uint8_t, 3>* panels[3] = {&e, &a, &d};
      for (int p = 0; p < 3; ++p) {
        std::uint8_t* out = &rgb[(std::size_t(y) * std::size_t(w) + std::size_t(p * (kWidth + 4) + x)) * 3];
        std::copy(panels[p]->begin(), panels[p]->end(), out);
      }
    }
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return WritePng(path, w, kHeight, rgb);
}

// Compares one shot; on a difference prints where it starts and writes the picture.
bool SameShot(const std::string& name, const std::string& expected, const std::string& actual,
              const fs::path& diffDir) {
  if (expected == actual) return true;
  std::cout << "shot " << name << " differs";
  if (expected.size() != kShotBytes || actual.size() != kShotBytes) {
    std::cout << ": expected " << expected.size() << " bytes, got " << actual.size() << " (a shot is "
              << kShotBytes << ")\n";
    return false;
  }
  std::size_t first = kPixels;
  for (std::size_t i = 0; i < kPixels && first == kPixels; ++i)
    if (expected[i] != actual[i] || Rgb(expected, i) != Rgb(actual, i)) first = i;
  if (first < kPixels) {
    std::cout << ": first at pixel (" << first % kWidth << ", " << first / kWidth << "), expected "
              << Colour(expected, first) << ", actual " << Colour(actual, first) << "\n";
  } else {
    // Every visible colour is the same; only an unused palette entry moved.
    std::size_t i = kPixels;
    while (expected[i] == actual[i]) ++i;
    const std::size_t entry = (i - kPixels) / 3, at = kPixels + 3 * entry;
    auto rgb = [&](const std::string& shot) {
      return "(" + std::to_string(std::uint8_t(shot[at])) + ", " +
             std::to_string(std::uint8_t(shot[at + 1])) + ", " + std::to_string(std::uint8_t(shot[at + 2])) +
             ")";
    };
    std::cout << ": the pixels look the same, but palette entry " << entry << " is " << rgb(actual)
              << ", not " << rgb(expected) << " (6-bit components)\n";
  }
  const fs::path png = diffDir / (fs::path(name).stem().string() + ".png");
  if (WriteDiffPng(png, expected, actual))
    std::cout << "  expected | actual | difference: " << png.string() << "\n";
  else
    std::cout << "  (could not write " << png.string() << ")\n";
  return false;
}

bool SameText(const char* what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return true;
  std::cout << what << " differs\n-- expected:\n" << expected << "-- actual:\n" << actual;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && argc <= 5 && std::string(argv[1]) == "--png") {
    const std::string shot = Slurp(argv[2]);
    const int scale = argc == 5 ? std::atoi(argv[4]) : 1;
    if (shot.size() != kShotBytes || scale < 1 || scale > 8) {
      std::cerr << argv[2] << ": not a shot of " << kShotBytes << " bytes, or a scale outside 1..8\n";
      return 2;
    }
    return WriteShotPng(argv[3], shot, scale) ? 0 : 1;
  }
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: golden_runner GOLDEN_DIR DIFF_DIR [PROGRAM]\n";
    return 2;
  }
  const fs::path golden = argv[1], diffDir = argv[2];
  const fs::path program = argc == 4 ? fs::path(argv[3]) : ReplayProgram();
  const char* update = std::getenv("BINORA_UPDATE_GOLDENS");
  if (argc == 4 && update && std::string(update) == "1") return 0;  // recorded by binora-replay alone
  const bool recording = update && std::string(update) == "1";
  if (!fs::exists(golden / "script.txt")) {
    std::cerr << (golden / "script.txt").string() << ": no such script\n";
    return 2;
  }
  if (!fs::exists(DataDir() / "qx")) {
    std::cerr << "the game's data files are not built (" << DataDir().string() << ")\n";
    return 2;
  }

  ScratchDir dir;
  dir.CopyGameData();
  for (const auto& name : Lines(Slurp(golden / "absent.txt"))) fs::remove(dir / name);
  fs::copy_file(golden / "script.txt", dir / "script.txt");
  const ReplayResult result = RunCommand(dir.path(), {program.string(), "script.txt"});
  const std::string outcome = Outcome(result);
  const std::set<std::string> shots = ShotNames(dir.path());
  const bool scoreWritten =
      fs::exists(DataDir() / "score") && Slurp(dir / "score") != Slurp(DataDir() / "score");

  if (recording) {
    for (const auto& name : ShotNames(golden)) fs::remove(golden / name);
    for (const auto& name : shots) fs::copy_file(dir / name, golden / name);
    Spill(golden / "outcome.txt", outcome);
    if (scoreWritten)
      fs::copy_file(dir / "score", golden / "score", fs::copy_options::overwrite_existing);
    else
      fs::remove(golden / "score");
    std::cout << "recorded " << golden.string() << ": " << shots.size() << " shots, exit code "
              << result.exitCode << (scoreWritten ? ", the score file" : "") << "\n";
    return 0;
  }

  bool ok = SameText("the outcome (outcome.txt)", Slurp(golden / "outcome.txt"), outcome);
  const bool scoreExpected = fs::exists(golden / "score");
  if (scoreExpected && Slurp(golden / "score") != Slurp(dir / "score")) {
    std::cout << "the score file differs from the recorded one\n";
    ok = false;
  } else if (!scoreExpected && scoreWritten) {
    std::cout << "the run changed the score file, and no score file was recorded\n";
    ok = false;
  }
  const fs::path shotDiffs = diffDir / golden.filename();
  for (const auto& name : ShotNames(golden)) {
    if (!shots.count(name)) {
      std::cout << "shot " << name << " was not taken\n";
      ok = false;
    } else if (!SameShot(name, Slurp(golden / name), Slurp(dir / name), shotDiffs)) {
      ok = false;
    }
  }
  for (const auto& name : shots)
    if (!fs::exists(golden / name)) {
      std::cout << "shot " << name << " was taken but never recorded\n";
      ok = false;
    }
  if (!ok)
    std::cout
        << "if the change is meant, record again: BINORA_UPDATE_GOLDENS=1 (see tests/golden/README.md)\n";
  return ok ? 0 : 1;
}
