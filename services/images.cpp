// The image buffers, owned for the whole run: allocated once at start-up, released by the way out.
#include "services/images.h"

#include <new>

#include "services/way_out.h"

namespace binora {

ImageState images;

void AllocateImages() {
  try {
    for (int n = 1; n <= CardFaceCount; ++n) images.CardFace[n].assign(ImageBufferBytes, 0);
    images.CardBack.assign(ImageBufferBytes, 0);
    images.BorderTile.assign(ImageBufferBytes, 0);
    images.StartButtonImage.assign(ImageBufferBytes, 0);
    images.BounceSprite.assign(ImageBufferBytes, 0);
    images.SaveArea.assign(SaveAreaBytes, 0);
  } catch (const std::bad_alloc&) {
    images.Allocated = true;  // release what was allocated
    RunTimeFailure(ExitOutOfMemory, "binora: out of memory for the image buffers");
  }
  images.Allocated = true;
}

void ReleaseImages() {
  for (auto& face : images.CardFace) std::vector<std::uint8_t>().swap(face);
  std::vector<std::uint8_t>().swap(images.CardBack);
  std::vector<std::uint8_t>().swap(images.BorderTile);
  std::vector<std::uint8_t>().swap(images.StartButtonImage);
  std::vector<std::uint8_t>().swap(images.BounceSprite);
  std::vector<std::uint8_t>().swap(images.SaveArea);
  images.Allocated = false;
}

}  // namespace binora
