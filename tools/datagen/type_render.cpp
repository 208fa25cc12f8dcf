// Colour emoji from the bitmap strike (BGRA, premultiplied) and anti-aliased letters from outlines.
#include "type_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "check.h"
#include "gfx/cp737.h"

namespace datagen {

// Draws emoji and lettering through FreeType into linear-light images. The constructor opens one
// library and two faces, which stay open until the destructor. Emoji copies a colour bitmap out of
// the first face; Letters measures a line of text, then draws it from the second. A face has one
// glyph slot that each load overwrites, so pixels are copied out before the next load, and even
// these const methods change face state.
struct TypeRenderer::Impl {
  FT_Library lib = nullptr;
  FT_Face emoji = nullptr, letters = nullptr;
};

TypeRenderer::TypeRenderer(const std::string& emojiFont, const std::string& letterFont) : impl_(new Impl) {
  Require(FT_Init_FreeType(&impl_->lib) == 0, "FreeType does not start");
  Require(FT_New_Face(impl_->lib, emojiFont.c_str(), 0, &impl_->emoji) == 0, "cannot open " + emojiFont);
  Require(impl_->emoji->num_fixed_sizes > 0, emojiFont + " has no bitmap strike");
  Require(FT_Select_Size(impl_->emoji, 0) == 0, "cannot select the emoji strike");
  Require(FT_New_Face(impl_->lib, letterFont.c_str(), 0, &impl_->letters) == 0, "cannot open " + letterFont);
}

TypeRenderer::~TypeRenderer() {
  // FT_Done_FreeType also destroys faces still open, so closing a face after it would touch freed
  // memory.
  FT_Done_Face(impl_->letters);
  FT_Done_Face(impl_->emoji);
  FT_Done_FreeType(impl_->lib);
  delete impl_;
}

Image TypeRenderer::Emoji(char32_t cp) const {
  FT_Face f = impl_->emoji;
  const FT_UInt index = FT_Get_Char_Index(f, FT_ULong(cp));
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
  Require(index != 0, std::string("the emoji font has no ") + hex);
  Require(FT_Load_Glyph(f, index, FT_LOAD_COLOR | FT_LOAD_RENDER) == 0, std::string("cannot render ") + hex);
  const FT_Bitmap& bm = f->glyph->bitmap;
  Require(bm.pixel_mode == FT_PIXEL_MODE_BGRA, std::string("no colour bitmap for ") + hex);
  Image out(int(bm.width), int(bm.rows));
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      const unsigned char* p = bm.buffer + y * bm.pitch + x * 4;
      const int a = p[3];
      // Skipping clear pixels avoids a division by zero below; they keep the image's transparent
      // fill.
      if (a == 0) continue;
      // The strike is premultiplied in sRGB: undo that before going to linear light.
      out.at(x, y) = FromSrgb8(std::min(255, p[2] * 255 / a), std::min(255, p[1] * 255 / a),
                               std::min(255, p[0] * 255 / a), a);
    }
  return out;
}

Image TypeRenderer::Letters(std::string_view utf8, int pixelHeight) const {
  FT_Face f = impl_->letters;
  Require(FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelHeight)) == 0, "cannot size the letter font");
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < utf8.size();) cps.push_back(binora::gfx::cp737::NextCodePoint(utf8, i));
  const int ascent = int(f->size->metrics.ascender >> 6), descent = int(-(f->size->metrics.descender >> 6));
  // First pass for the width, second to draw.
  int pen = 0, width = 0;
  FT_UInt prev = 0;
  struct Placed {
    FT_UInt index;
    int x;
  };
  std::vector<Placed> placed;
  for (char32_t cp : cps) {
    const FT_UInt index = FT_Get_Char_Index(f, FT_ULong(cp));
    if (prev && FT_HAS_KERNING(f)) {
      FT_Vector k;
      FT_Get_Kerning(f, prev, index, FT_KERNING_DEFAULT, &k);
      pen += int(k.x >> 6);
    }
    Require(FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0, "cannot load a letter");
    placed.push_back({index, pen});
    pen += int(f->glyph->advance.x >> 6);
    width = std::max(width, pen);
    prev = index;
  }
  Image out(width + 4, ascent + descent + 2);
  for (const Placed& p : placed) {
    Require(FT_Load_Glyph(f, p.index, FT_LOAD_RENDER) == 0, "cannot render a letter");
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x) {
        const int tx = 2 + p.x + g->bitmap_left + int(x), ty = 1 + ascent - g->bitmap_top + int(y);
        if (tx < 0 || ty < 0 || tx >= out.w || ty >= out.h) continue;
        const float a = bm.buffer[y * bm.pitch + x] / 255.0f;
        Colour& c = out.at(tx, ty);
        const float na = std::min(1.0f, c.a + a);
        c = {na, na, na, na};
      }
  }
  return out;
}

}  // namespace datagen
