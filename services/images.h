// The image buffers: the card faces and the interface images cut from the pictures at start-up,
// and the area a dialog saves the screen under.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace binora {

constexpr std::size_t ImageBufferBytes = 2252;  // 2-byte header + 50 x 45 pixels
constexpr std::size_t SaveAreaBytes = 7688;     // 2 + 126 x 61, the dialog area
constexpr int CardFaceCount = 50;

struct ImageState {
  std::array<std::vector<std::uint8_t>, CardFaceCount + 1> CardFace;  // 1..50; 0 unused
  std::vector<std::uint8_t> CardBack, BorderTile, StartButtonImage, BounceSprite, SaveArea;
  bool Allocated = false;
};
extern ImageState images;

void AllocateImages();
void ReleaseImages();

}  // namespace binora
