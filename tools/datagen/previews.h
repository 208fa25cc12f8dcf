// Preview pictures of the generated data, for looking at, never read by the game.
#pragma once

#include <string>
#include <vector>

#include "card_art.h"
#include "glyph_font.h"
#include "intro_art.h"

namespace datagen {

struct PreviewInput {
  const std::vector<Indexed>* faces;
  const Font* font;
  const GamePalette* game;
  const IntroPage* intro;
};

void WritePreviews(const std::string& dir, const PreviewInput& in);

}  // namespace datagen
