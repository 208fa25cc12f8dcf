// binora-datagen: writes the game's data files (pictures, palettes, font, score table) and previews.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_icon.h"
#include "card_art.h"
#include "check.h"
#include "game_palette.h"
#include "gif_writer.h"
#include "glyph_font.h"
#include "intro_art.h"
#include "previews.h"
#include "score_table.h"
#include "type_render.h"

using namespace datagen;

namespace {

// Builds the font, pictures and palettes in memory, tests them against the rules the game depends
// on, and then writes them out. The order matters: the card pictures must exist before the free
// palette entries are shared out, and the faces and the sprite are made from the palette only
// after that. The sheets are laid out from those faces and cut apart again as a test. Icons and
// previews come last, and only if their directories were given.
struct Options {
  std::string out, preview, icons, sources, emojiFont, titleFont;
};

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Options come strictly in pairs: the next argument is taken as the value even if it looks
    // like an option, and a repeated option keeps its last value.
    Require(i + 1 < argc, "option " + a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--out")
      o.out = v;
    else if (a == "--preview")
      o.preview = v;
    else if (a == "--icons")
      o.icons = v;
    else if (a == "--sources")
      o.sources = v;
    else if (a == "--emoji-font")
      o.emojiFont = v;
    else if (a == "--title-font")
      o.titleFont = v;
    else
      Fail("unknown option " + a);
  }
  Require(!o.out.empty() && !o.sources.empty() && !o.emojiFont.empty() && !o.titleFont.empty(),
          "usage: binora-datagen --out DIR --sources DIR --emoji-font TTF --title-font TTF [--preview DIR] "
          "[--icons DIR]");
  return o;
}

void WriteFile(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open leaves the stream in its failed state, so this one test covers the open as well
  // as the write.
  Require(bool(f), "cannot write " + path);
}

std::vector<std::uint8_t> PaletteFile(const Palette& pal) {
  std::vector<std::uint8_t> out;
  for (const auto& e : pal)
    for (auto c : e) {
      Require(c <= 63, "palette components are 0 to 63");
      out.push_back(c);
    }
  return out;
}

bool Same(const Indexed& a, const Indexed& b) { return a.w == b.w && a.h == b.h && a.px == b.px; }

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);
  std::filesystem::create_directories(opt.out);

  const Font font = LoadGlyphSource(opt.sources + "/glyphs.txt");
  const std::vector<std::uint8_t> fontFile = FontFile(font);
  Require(fontFile.size() == 12928, "gr.fnt must be 202 glyphs of 64 bytes");

  const TypeRenderer type(opt.emojiFont, opt.titleFont);
  const std::vector<FaceChoice> choices = LoadFaceList(opt.sources + "/faces.txt");
  std::vector<Image> pictures;
  for (const FaceChoice& f : choices) pictures.push_back(FacePicture(type, f));

  GamePalette game = DesignGamePalette();
  // A night card takes the colours the others bring, so that retouching it moves no other card.
  std::vector<Image> dayPictures;
  for (int i = 0; i < kFaceCount; ++i)
    if (!choices[i].night) dayPictures.push_back(pictures[i]);
  ShareOutFreeEntries(game, dayPictures);
  std::vector<Indexed> faces;
  for (int i = 0; i < kFaceCount; ++i) faces.push_back(CardFace(pictures[i], game, choices[i].night));
  for (int i = 0; i < kFaceCount; ++i)
    for (int j = 0; j < i; ++j)
      Require(!Same(faces[i], faces[j]),
              "faces " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " are identical");
  for (const Indexed& f : faces)
    for (auto p : f.px) Require(p != role::MenuLamp, "a card face uses the menu's lamp colour");
  const Indexed tile = BorderTile();
  for (auto p : tile.px)
    Require(p >= role::PanelFirst && p < role::PanelLast && (p - role::PanelFirst) % 2 == 0,
            "the border tile keeps to the panel shades, so that shading them stays in the ramp");
  const Indexed sprite = BounceSprite(type, game);
  int lamp = 0;
  for (auto p : sprite.px) lamp += p == role::MenuLamp;
  Require(lamp > 20, "the bouncing star must show the menu's lamp colour");

  const Sheets sheets = LayOutSheets(faces, tile, sprite);
  // Cut everything back out as start-up does, to prove the layout.
  const Indexed* sheetOf[3] = {&sheets.qx, &sheets.qx2, &sheets.qx3n};
  for (int n = 1; n <= kFaceCount; ++n) {
    const FacePlace p = PlaceOfFace(n);
    Require(Same(Cut(*sheetOf[p.sheet], p.x, p.y, kCellW, kCellH), faces[n - 1]),
            "face " + std::to_string(n) + " is not where start-up cuts it");
  }
  Require(Same(Cut(sheets.qx3n, 150, 0, 50, 45), tile), "the border tile is misplaced");
  Require(Same(Cut(sheets.qx3n, 200, 5, 50, 38), sprite), "the bouncing star is misplaced");

  const IntroPage intro = MakeIntro(type);

  struct Gif {
    const char* name;
    const Indexed* img;
    const Palette* pal;
  };
  const Gif gifs[] = {{"qx", &sheets.qx, &game.pal},
                      {"qx2", &sheets.qx2, &game.pal},
                      {"qx3n", &sheets.qx3n, &game.pal},
                      {"intro", &intro.picture, &intro.palette}};
  for (const Gif& g : gifs) {
    const std::vector<std::uint8_t> file = EncodeGif(*g.img, *g.pal);
    CheckGif(file, *g.img, g.name);
    WriteFile(opt.out, g.name, file);
  }
  WriteFile(opt.out, "gr.fnt", fontFile);
  WriteFile(opt.out, "qx.pal", PaletteFile(game.pal));
  WriteFile(opt.out, "intro.pal", PaletteFile(intro.palette));
  WriteFile(opt.out, "score", ScoreFile());

  if (!opt.icons.empty()) WriteIcons(opt.icons, faces[kIconFace - 1], game.pal);

  if (!opt.preview.empty()) {
    std::filesystem::create_directories(opt.preview);
    WritePreviews(opt.preview, {&faces, &font, &game, &intro});
  }
  return EXIT_SUCCESS;
}
