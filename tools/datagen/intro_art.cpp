// The intro page: the game's name in large gold letters over a night sky, with a spread of cards.
#include "intro_art.h"

#include <algorithm>
#include <cmath>

#include "game_palette.h"

namespace datagen {

namespace {

// Coverage grown by r pixels, for outlines.
Image Grow(const Image& src, int r) {
  Image out(src.w, src.h);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      float a = 0;
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
          // Allowing a little more than r * r rounds the disc off: for r = 3 the limit is 12, so
          // (3, 1) with 10 counts and (3, 2) with 13 does not.
          if (i * i + j * j > r * r + r) continue;
          const int sx = x + i, sy = y + j;
          if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
          // Taking the largest coverage, not the sum, carries the soft edge of the letters over to
          // the outline.
          a = std::max(a, src.at(sx, sy).a);
        }
      out.at(x, y) = {a, a, a, a};
    }
  return out;
}

Image Tint(const Image& cover, auto colourAt) {
  Image out(cover.w, cover.h);
  for (int y = 0; y < cover.h; ++y)
    for (int x = 0; x < cover.w; ++x) {
      const float a = cover.at(x, y).a;
      const Colour c = colourAt(x, y);
      // Colours are premultiplied, so coverage has to scale alpha along with red, green and blue.
      out.at(x, y) = {c.r * a, c.g * a, c.b * a, c.a * a};
    }
  return out;
}

// Turned about its centre by `angle` radians, sampled bilinearly; the frame grows to hold it.
Image Rotate(const Image& src, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const int w = int(std::ceil(std::abs(src.w * c) + std::abs(src.h * s))) + 2;
  const int h = int(std::ceil(std::abs(src.w * s) + std::abs(src.h * c))) + 2;
  Image out(w, h);
  auto sample = [&](int x, int y) {
    return x < 0 || y < 0 || x >= src.w || y >= src.h ? Colour{} : src.at(x, y);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
      // Works backwards from each target pixel to its place in the source, so the turned picture
      // has no holes. The halves convert between pixel centres and indices: a card 40 wide at
      // angle 0 gets a frame 42 wide, and x = 1 lands on source column 0.
      const float sx = c * dx + s * dy + src.w / 2.0f - 0.5f, sy = -s * dx + c * dy + src.h / 2.0f - 0.5f;
      // floor, not a plain cast: -0.5 has to go to -1, or fx would turn negative.
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const float fx = sx - x0, fy = sy - y0;
      const Colour a = sample(x0, y0), b = sample(x0 + 1, y0), d = sample(x0, y0 + 1),
                   e = sample(x0 + 1, y0 + 1);
      auto lerp = [](float p, float q, float t) { return p + (q - p) * t; };
      auto mix = [&](float Colour::*m) { return lerp(lerp(a.*m, b.*m, fx), lerp(d.*m, e.*m, fx), fy); };
      out.at(x, y) = {mix(&Colour::r), mix(&Colour::g), mix(&Colour::b), mix(&Colour::a)};
    }
  return out;
}

Colour Lerp(const Colour& p, const Colour& q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Lettering with a dark outline, a drop shadow and a top-to-bottom gradient fill.
void Lettering(Image& page, const TypeRenderer& type, const char* text, int size, int cx, int top,
               Colour upper, Colour lower, int outline) {
  const Image cover = type.Letters(text, size);
  const Image ring = Grow(cover, outline);
  // Grow keeps the size of its source, so the same x and top line up outline and fill. Shadow,
  // outline and fill go down in that order, each covering part of the last.
  const int x = cx - cover.w / 2;
  Composite(page, Tint(ring, [](int, int) { return Colour{0, 0, 0, 0.55f}; }), x + 3, top + 3);
  Composite(page, Tint(ring, [](int, int) { return FromSrgb8(30, 10, 40); }), x, top);
  Composite(page, Tint(cover, [&](int, int y) { return Lerp(upper, lower, float(y) / cover.h); }), x, top);
}

}  // namespace

// Painted back to front on one page: sky, stars, cards, lettering. The palette is taken from the
// finished page, so anything added to the picture has to come before QuantiseInto.
IntroPage MakeIntro(const TypeRenderer& type) {
  IntroPage intro;
  Image& page = intro.art;
  page = Image(320, 200);
  // Night sky: deep blue at the top, violet towards the horizon.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const float t = y / 199.0f;
      // This is 1 at (160, 80), where the sky takes 60% of the lighter violet, and it falls off
      // faster up and down than sideways.
      const float glow = std::exp(-((x - 160) * (x - 160) / 9000.0f + (y - 80) * (y - 80) / 3000.0f));
      Colour c = Lerp(FromSrgb8(8, 12, 48), FromSrgb8(70, 22, 96), t);
      c = Lerp(c, FromSrgb8(120, 70, 170), glow * 0.6f);
      page.at(x, y) = c;
    }
  // Stars: a fixed scatter.
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps, so the same seed gives the same stars on every run. One more or one
  // less draw shifts all the stars after it.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (int i = 0; i < 90; ++i) {
    const int x = int(next() % 320), y = int(next() % 120);
    const float b = 0.4f + (next() % 60) / 100.0f;
    page.at(x, y) = Mix(page.at(x, y), Colour{b, b, b * 0.9f, 1});
  }
  // A fan of cards along the bottom, two pairs already turned up.
  const char32_t cards[] = {0, 0x1F34E, 0, 0x1F98B, 0x1F34E, 0, 0x1F98B};
  for (int i = 0; i < 7; ++i) {
    const float angle = (i - 3) * 0.125f;
    // A 0 in the list is a card lying face down: blue ground and no picture.
    Image card(40, 46, cards[i] ? FromSrgb8(246, 242, 228) : FromSrgb8(150, 190, 250));
    for (int y = 0; y < card.h; ++y)
      for (int x = 0; x < card.w; ++x)
        if (x == 0 || y == 0)
          card.at(x, y) = FromSrgb8(255, 255, 255);
        else if (x == card.w - 1 || y == card.h - 1)
          card.at(x, y) = FromSrgb8(60, 64, 90);
    if (cards[i]) {
      const Image e = type.Emoji(cards[i]);
      const Box b = OpaqueBounds(e);
      // The smaller ratio makes both sides fit: bounds of 128 x 100 give 0.25 and a picture of 32
      // x 25.
      const double s = std::min(32.0 / b.w, 34.0 / b.h);
      const int w = int(std::lround(b.w * s)), h = int(std::lround(b.h * s));
      Composite(card, Resize(Crop(e, b), w, h), (card.w - w) / 2, (card.h - h) / 2);
    }
    const Image turned = Rotate(card, angle);
    // Along an arc whose centre lies below the page.
    const float cx = 160 + 300 * std::sin(angle), cy = 150 + 300 * (1 - std::cos(angle));
    const Image shadow = Tint(turned, [](int, int) { return Colour{0, 0, 0, 0.5f}; });
    Composite(page, shadow, int(cx - turned.w / 2.0f) + 3, int(cy - turned.h / 2.0f) + 3);
    Composite(page, turned, int(cx - turned.w / 2.0f), int(cy - turned.h / 2.0f));
  }
  Lettering(page, type, "BINORA", 54, 140, 18, FromSrgb8(255, 240, 150), FromSrgb8(230, 140, 20), 3);
  Lettering(page, type, "2", 74, 289, 4, FromSrgb8(255, 170, 150), FromSrgb8(210, 30, 40), 3);
  Lettering(page, type, "Παιχνίδι μνήμης", 18, 160, 88, FromSrgb8(235, 245, 255), FromSrgb8(170, 200, 255),
            2);
  QuantiseInto(intro.palette, 0, 256, page);
  // No entry is reserved here, unlike in the game palette.
  std::array<bool, 256> all{};
  all.fill(true);
  intro.picture = MapPicture(page, intro.palette, all);
  return intro;
}

}  // namespace datagen
