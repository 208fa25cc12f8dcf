// FreeType rendering for the data tool: colour emoji bitmaps and outline lettering.
#pragma once

#include <string>
#include <string_view>

#include "raster.h"

namespace datagen {

class TypeRenderer {
 public:
  TypeRenderer(const std::string& emojiFont, const std::string& letterFont);
  ~TypeRenderer();
  TypeRenderer(const TypeRenderer&) = delete;
  TypeRenderer& operator=(const TypeRenderer&) = delete;

  // The emoji's colour bitmap at the font's own strike, in linear light.
  Image Emoji(char32_t codePoint) const;
  // UTF-8 text in the letter font at a pixel height, as a white picture with coverage in alpha.
  Image Letters(std::string_view utf8, int pixelHeight) const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace datagen
