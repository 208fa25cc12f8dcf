// The GIF picture decoder.
#include "gfx/gif_decoder.h"

#include <cstdlib>

namespace binora {

// TODO: the decoder proper follows.
GifDecoder* GifDecoder::Open(std::string_view) { std::abort(); }
void GifDecoder::Decode() { std::abort(); }
void GifDecoder::Close() { delete this; }

}  // namespace binora
