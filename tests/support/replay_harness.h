// Test harness for end-to-end runs: binora-replay on a script in a scratch copy of the data files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace binora::testing {

struct ReplayResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::vector<std::string> OutLines() const;
};

// A visible screen as written by a `shot NAME.raw` line: 64,000 index bytes, then 768 palette bytes.
struct RawShot {
  std::array<std::uint8_t, 64000> pixels{};
  std::array<std::uint8_t, 768> palette{};
  std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * 320 + std::size_t(x)]; }
  // True when every pixel of the rectangle (both corners included) has the colour.
  bool AllAre(int x1, int y1, int x2, int y2, std::uint8_t colour) const;
  std::array<std::uint8_t, 3> Entry(int index) const {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
  }
};

// A fresh scratch directory, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Copies every data file of the build (BINORA_DATA_DIR) into the directory.
  void CopyGameData() const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Runs binora-replay in dir on the script text; the script is written to dir/script.txt.
ReplayResult RunReplay(const std::filesystem::path& dir, const std::string& script);
// Runs any command line in dir, capturing standard output, standard error and the exit code.
ReplayResult RunCommand(const std::filesystem::path& dir, const std::vector<std::string>& argv);

RawShot LoadRawShot(const std::filesystem::path& file);

std::filesystem::path ReplayProgram();  // the built binora-replay
std::filesystem::path DataDir();        // the build's generated data files

}  // namespace binora::testing
