// The card pictures and the menu's decorations, and the three picture sheets they are cut from.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game_palette.h"
#include "raster.h"
#include "type_render.h"

namespace datagen {

constexpr int kFaceCount = 50, kCellW = 50, kCellH = 45;

struct FaceChoice {
  int number = 0;
  char32_t codePoint = 0;
  bool night = false;  // a dark sky card with the picture in dim silver, calm under text
  std::string name;
};

// faces.txt: "<number> <hex code point> [night] <name>" for faces 1..50 in order.
std::vector<FaceChoice> LoadFaceList(const std::string& path);

// The picture of a face inside the card, in full colour, before it meets the palette.
Image FacePicture(const TypeRenderer& type, const FaceChoice& face);

// A whole card: edges in the card back's style (dimmed on a night card), the picture mapped
// through the palette.
Indexed CardFace(const Image& picture, const GamePalette& gp, bool night);

Indexed BorderTile();                                                   // 50 x 45, the panel paper
Indexed BounceSprite(const TypeRenderer& type, const GamePalette& gp);  // 50 x 38, 0 transparent

// The sheets "qx", "qx2" and "qx3n" (320 x 200 each) with every image at the place it is cut from.
struct Sheets {
  Indexed qx, qx2, qx3n;
};
Sheets LayOutSheets(const std::vector<Indexed>& faces, const Indexed& tile, const Indexed& sprite);

// Cuts an image back out of a sheet, (x, y) its top-left corner.
Indexed Cut(const Indexed& sheet, int x, int y, int w, int h);
// Where face n (1..50) lies: which sheet (0, 1, 2) and its top-left corner there.
struct FacePlace {
  int sheet, x, y;
};
FacePlace PlaceOfFace(int n);

}  // namespace datagen
