// A small GIF writer for the benchmarks' own test pictures: one image, 256 colours, LZW codes.
#pragma once

#include <cstdint>
#include <vector>

namespace binora::bench {

// Encodes width x height palette indices (row by row) as a GIF87a file with a 256-entry grey
// colour table, a minimum code size of 8, a clear code first and whenever the table fills.
std::vector<std::uint8_t> EncodeGif(const std::vector<std::uint8_t>& pixels, int width, int height);

}  // namespace binora::bench
