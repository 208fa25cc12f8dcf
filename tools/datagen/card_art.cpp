// Card faces from colour emoji on a card ground, the panel paper, the bouncing star and the sheets.
#include "card_art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "check.h"

namespace datagen {

std::vector<FaceChoice> LoadFaceList(const std::string& path) {
  std::ifstream in(path);
  Require(bool(in), "cannot read the face list " + path);
  std::vector<FaceChoice> faces;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream s(line);
    FaceChoice f;
    std::string hex, word;
    s >> f.number >> hex;
    Require(f.number == int(faces.size()) + 1, path + ": faces must be listed 1 to 50 in order");
    f.codePoint = char32_t(std::stoul(hex, nullptr, 16));
    std::getline(s >> std::ws, f.name);
    if (f.name.rfind("night ", 0) == 0) f.night = true, f.name = f.name.substr(6);
    for (const FaceChoice& other : faces)
      Require(other.codePoint != f.codePoint,
              path + ": face " + std::to_string(f.number) + " repeats face " + std::to_string(other.number));
    faces.push_back(f);
  }
  Require(int(faces.size()) == kFaceCount, path + ": there must be exactly 50 faces");
  return faces;
}

namespace {

// The card's inside: x 1..48, y 1..43.
constexpr int kInnerX = 1, kInnerY = 1, kInnerW = 48, kInnerH = 43;
constexpr int kArtW = 44, kArtH = 40;

Colour EntryColour(const Palette& pal, std::uint8_t i) {
  return FromSrgb8(pal[i][0] * 255 / 63, pal[i][1] * 255 / 63, pal[i][2] * 255 / 63);
}

}  // namespace

Image FacePicture(const TypeRenderer& type, const FaceChoice& face) {
  const Image emoji = type.Emoji(face.codePoint);
  const Box b = OpaqueBounds(emoji);
  Require(b.w > 0, "face " + std::to_string(face.number) + " is empty");
  const GamePalette base = DesignGamePalette();
  Image card(kInnerW, kInnerH, EntryColour(base.pal, role::FaceFill));
  if (face.night) {
    // A quiet night: a deep blue sky, a few faint stars and the picture in dim moonlight silver.
    // Every colour stays this dark, so the title page's light texts read on every part of it.
    for (int y = 0; y < kInnerH; ++y)
      for (int x = 0; x < kInnerW; ++x) {
        const float t = float(y) / kInnerH;
        card.at(x, y) = FromSrgb8(int(12 + 6 * t), int(16 + 6 * t), int(40 + 12 * t));
      }
    const int stars[][2] = {{4, 6}, {13, 2}, {41, 9}, {7, 30}, {44, 36}, {38, 3}};
    for (const auto& s : stars) card.at(s[0], s[1]) = FromSrgb8(44, 48, 72);
    const double scale = std::min(30.0 / b.w, 30.0 / b.h);
    const int w = int(std::lround(b.w * scale)), h = int(std::lround(b.h * scale));
    Image art = Resize(Crop(emoji, b), w, h);
    for (Colour& c : art.px) {
      if (c.a <= 0) continue;
      // The picture's own lightness, from a shadowed grey-blue up to a soft silver.
      const float l = std::clamp((0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / c.a, 0.0f, 1.0f);
      const Colour silver = FromSrgb8(int(58 + 38 * l), int(62 + 38 * l), int(82 + 30 * l));
      c = {silver.r * c.a, silver.g * c.a, silver.b * c.a, c.a};
    }
    Composite(card, art, (kInnerW - w) / 2, (kInnerH - h + 1) / 2);
    return card;
  }
  const double scale = std::min(double(kArtW) / b.w, double(kArtH) / b.h);
  const int w = std::max(1, int(std::lround(b.w * scale))), h = std::max(1, int(std::lround(b.h * scale)));
  Composite(card, Resize(Crop(emoji, b), w, h), (kInnerW - w) / 2, (kInnerH - h + 1) / 2);
  return card;
}

Indexed CardFace(const Image& picture, const GamePalette& gp, bool night) {
  Require(picture.w == kInnerW && picture.h == kInnerH, "a card picture has the wrong size");
  std::array<bool, 256> allowed{};
  allowed.fill(true);
  allowed[role::MenuLamp] = false;  // it changes colour under the menu
  const Indexed inner = MapPicture(picture, gp.pal, allowed);
  Indexed card(kCellW, kCellH, role::FaceFill);
  for (int y = 0; y < kInnerH; ++y)
    for (int x = 0; x < kInnerW; ++x) card.at(kInnerX + x, kInnerY + y) = inner.at(x, y);
  // The same lit edge and shadow as the card back, so a turned card keeps its outline; a night
  // card's edge is lit by moonlight only, a dim blue, so no bright line crosses the title page.
  const std::uint8_t edge = night ? NearestEntry(gp.pal, allowed, FromSrgb8(60, 68, 104)) : role::CardEdge;
  for (int x = 0; x < 49; ++x) card.at(x, 0) = edge, card.at(x, 44) = role::Black;
  for (int y = 1; y < 44; ++y) card.at(0, y) = edge;
  for (int y = 0; y < 45; ++y) card.at(49, y) = role::CardShadow;
  return card;
}

namespace {

// Smooth deterministic noise for the stone paper.
double Hash(int x, int y) {
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  const double a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
  return (a + (b - a) * s(fx)) * (1 - s(fy)) + (c + (d - c) * s(fx)) * s(fy);
}

}  // namespace

Indexed BorderTile() {
  Indexed tile(kCellW, kCellH);
  for (int y = 0; y < kCellH; ++y)
    for (int x = 0; x < kCellW; ++x) {
      // Pale marble: soft clouds with a few faint veins, quiet enough for black text on it.
      const double n = Noise(x / 9.0, y / 9.0) * 0.6 + Noise(x / 4.0 + 7, y / 4.0 + 3) * 0.3 +
                       Noise(x / 2.0 + 11, y / 2.0 + 5) * 0.1;
      const double vein = std::abs(std::sin((x * 0.7 + y * 0.45) / 7.0 + n * 4.0));
      const double v = std::clamp(0.3 + 0.45 * n + 0.3 * std::pow(vein, 0.35), 0.0, 1.0);
      const int shade = std::clamp(int(v * 7.99), 2, 7);
      tile.at(x, y) = std::uint8_t(role::PanelFirst + 2 * shade);
    }
  return tile;
}

Indexed BounceSprite(const TypeRenderer& type, const GamePalette& gp) {
  const Image star = type.Emoji(0x2B50);
  const Box b = OpaqueBounds(star);
  const double scale = std::min(48.0 / b.w, 36.0 / b.h);
  const int w = int(std::lround(b.w * scale)), h = int(std::lround(b.h * scale));
  const Image small = Resize(Crop(star, b), w, h);
  Indexed sprite(50, 38, 0);
  std::array<bool, 256> allowed{};
  allowed.fill(true);
  allowed[role::Black] = false;     // black is the see-through colour of the sprite
  allowed[role::MenuLamp] = false;  // only the star's face takes the lamp colour, below
  const int ox = (50 - w) / 2, oy = (38 - h) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Colour& c = small.at(x, y);
      if (c.a < 0.5f) continue;
      const auto s = ToSrgb8(c);
      // The bright yellow face of the star lights up red with the menu's buttons.
      const bool face = s[0] > 200 && s[1] > 150 && s[2] < 140;
      sprite.at(ox + x, oy + y) = face ? role::MenuLamp : NearestEntry(gp.pal, allowed, c);
    }
  return sprite;
}

FacePlace PlaceOfFace(int n) {
  Require(n >= 1 && n <= kFaceCount, "no such face");
  if (n <= 48) {
    const int k = n <= 24 ? n - 1 : n - 25;
    return {n <= 24 ? 0 : 1, kCellW * (k % 6), kCellH * (k / 6)};
  }
  return {2, n == 49 ? 0 : 50, 0};
}

namespace {

void Paste(Indexed& sheet, const Indexed& img, int x, int y) {
  Require(x >= 0 && y >= 0 && x + img.w <= sheet.w && y + img.h <= sheet.h, "an image overflows its sheet");
  for (int j = 0; j < img.h; ++j)
    for (int i = 0; i < img.w; ++i) sheet.at(x + i, y + j) = img.at(i, j);
}

}  // namespace

Sheets LayOutSheets(const std::vector<Indexed>& faces, const Indexed& tile, const Indexed& sprite) {
  Require(int(faces.size()) == kFaceCount, "50 faces are needed");
  Sheets s{Indexed(320, 200), Indexed(320, 200), Indexed(320, 200)};
  Indexed* sheets[3] = {&s.qx, &s.qx2, &s.qx3n};
  for (int n = 1; n <= kFaceCount; ++n) {
    const Indexed& f = faces[n - 1];
    Require(f.w == kCellW && f.h == kCellH, "face " + std::to_string(n) + " is not 50 x 45");
    const FacePlace p = PlaceOfFace(n);
    Paste(*sheets[p.sheet], f, p.x, p.y);
  }
  Require(tile.w == 50 && tile.h == 45 && sprite.w == 50 && sprite.h == 38, "decoration sizes");
  Paste(s.qx3n, tile, 150, 0);
  Paste(s.qx3n, sprite, 200, 5);
  return s;
}

Indexed Cut(const Indexed& sheet, int x, int y, int w, int h) {
  Indexed out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.at(i, j) = sheet.at(x + i, y + j);
  return out;
}

}  // namespace datagen
