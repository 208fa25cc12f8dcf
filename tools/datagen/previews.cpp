// Preview sheets of the generated data in the real palette: the card faces, the font, the intro
// picture and the palette. Pictures of the game's screens come from replays of the golden scripts
// (tools/screenshots.sh), never from copies of them here.
#include "previews.h"

#include <string>

namespace datagen {

void WritePreviews(const std::string& dir, const PreviewInput& in) {
  const Palette& pal = in.game->pal;

  {  // Contact sheet: ten faces a row, each run of ten a level's set.
    Indexed sheet(10 * 56 + 6, 5 * 60 + 6, 63);
    for (int n = 1; n <= kFaceCount; ++n) {
      const int x = 6 + ((n - 1) % 10) * 56, y = 6 + ((n - 1) / 10) * 60;
      const Indexed& f = (*in.faces)[std::size_t(n - 1)];
      for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i) sheet.at(x + i, y + j) = f.at(i, j);
      DrawText(sheet, *in.font, x + 17, y + 46, 1, std::to_string(n));
    }
    WritePng(dir + "/faces.png", sheet, pal, 3);
  }
  {  // The font: 16 codes a row from 32, on a light ground.
    Indexed sheet(16 * 12 + 4, 13 * 12 + 4, 63);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
      const int k = code - kFirstCode;
      DrawText(sheet, *in.font, 4 + (k % 16) * 12, 4 + (k / 16) * 12, 1, std::string(1, char(code)));
    }
    WritePng(dir + "/font.png", sheet, pal, 4);
  }
  WritePng(dir + "/intro.png", in.intro->picture, in.intro->palette, 3);
  {  // The palette itself, 16 entries a row.
    Indexed sheet(16 * 10, 16 * 10, 0);
    for (int i = 0; i < 256; ++i)
      for (int j = 0; j < 9; ++j)
        for (int k = 0; k < 9; ++k) sheet.at((i % 16) * 10 + k, (i / 16) * 10 + j) = std::uint8_t(i);
    WritePng(dir + "/palette.png", sheet, pal, 3);
  }
}

}  // namespace datagen
