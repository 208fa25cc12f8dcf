// The intro page "intro" and its own palette "intro.pal".
#pragma once

#include "raster.h"
#include "type_render.h"

namespace datagen {

struct IntroPage {
  Image art;        // the full-colour picture, 320 x 200
  Indexed picture;  // through its palette
  Palette palette{};
};

IntroPage MakeIntro(const TypeRenderer& type);

}  // namespace datagen
