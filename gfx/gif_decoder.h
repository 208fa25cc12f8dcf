// The GIF picture decoder: one image, drawn into the Screen from (0, 0).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace binora {

class GifDecoder {
 public:
  // Allocates a decoder, opens the file and reads header, colour tables and image descriptor.
  static GifDecoder* Open(std::string_view name);
  // Reads the LZW data and draws the picture on the Screen; returns at the end code.
  void Decode();
  // Closes the stream and releases the decoder.
  virtual void Close();

  std::uint16_t Status() const { return status_; }

  // The fields and internal steps are the implementer's; keep the names of the steps:
  // SetStatus, StartCodes, ReadDataBlock, ReadCode, PushString, PutRow.
 protected:
  GifDecoder() = default;
  virtual ~GifDecoder() = default;
  std::uint16_t status_ = 0;
};

}  // namespace binora
