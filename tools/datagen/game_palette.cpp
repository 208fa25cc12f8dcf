// Game palette design and the shared colour quantisation of the card pictures.
#include "game_palette.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "check.h"

namespace datagen {

namespace {

struct Lab {
  double L = 0, a = 0, b = 0;
};

// OKLab from linear light: distances there follow what the eye sees.
Lab ToLab(double r, double g, double b) {
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Lab LabOfSrgb8(int r, int g, int b) {
  return ToLab(SrgbToLinear(r / 255.0f), SrgbToLinear(g / 255.0f), SrgbToLinear(b / 255.0f));
}

Lab LabOfEntry(const std::array<std::uint8_t, 3>& e) {
  return LabOfSrgb8(e[0] * 255 / 63, e[1] * 255 / 63, e[2] * 255 / 63);
}

double Dist(const Lab& x, const Lab& y) {
  const double dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
  return dL * dL + da * da + db * db;
}

std::array<std::uint8_t, 3> Six(int r, int g, int b) {
  auto s = [](int v) { return std::uint8_t(std::clamp((v * 63 + 127) / 255, 0, 63)); };
  return {s(r), s(g), s(b)};
}

// A colour count over 8-bit sRGB colours, the input of the quantisers.
struct Bin {
  std::array<int, 3> rgb;
  Lab lab;
  double weight;
};

std::vector<Bin> Histogram(const std::vector<const Image*>& pictures) {
  std::map<std::uint32_t, double> counts;  // ordered, so the result never depends on hashing
  for (const Image* img : pictures)
    for (const Colour& c : img->px) {
      if (c.a < 0.5f) continue;
      const auto s = ToSrgb8(c);
      counts[std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | s[2]] += 1;
    }
  std::vector<Bin> bins;
  for (const auto& [key, n] : counts) {
    const int r = int(key >> 16), g = int(key >> 8 & 0xFF), b = int(key & 0xFF);
    bins.push_back({{r, g, b}, LabOfSrgb8(r, g, b), n});
  }
  return bins;
}

// Median cut in OKLab: split the box with the largest weighted spread until there are `count`.
std::vector<Lab> MedianCut(std::vector<Bin> bins, int count) {
  struct BoxOf {
    std::vector<Bin> bins;
  };
  std::vector<BoxOf> boxes{{std::move(bins)}};
  auto spread = [](const BoxOf& b, int axis) {
    double lo = 1e9, hi = -1e9;
    for (const Bin& x : b.bins) {
      const double v = axis == 0 ? x.lab.L : axis == 1 ? x.lab.a : x.lab.b;
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    return hi - lo;
  };
  auto mass = [](const BoxOf& b) {
    double m = 0;
    for (const Bin& x : b.bins) m += x.weight;
    return m;
  };
  while (int(boxes.size()) < count) {
    int best = -1, bestAxis = 0;
    double bestScore = 0;
    for (int i = 0; i < int(boxes.size()); ++i) {
      if (boxes[i].bins.size() < 2) continue;
      for (int axis = 0; axis < 3; ++axis) {
        const double score = spread(boxes[i], axis) * std::sqrt(mass(boxes[i]));
        if (score > bestScore) best = i, bestAxis = axis, bestScore = score;
      }
    }
    if (best < 0) break;
    auto& v = boxes[best].bins;
    auto key = [bestAxis](const Bin& x) {
      return bestAxis == 0 ? x.lab.L : bestAxis == 1 ? x.lab.a : x.lab.b;
    };
    std::stable_sort(v.begin(), v.end(), [&](const Bin& p, const Bin& q) { return key(p) < key(q); });
    const double half = mass(boxes[best]) / 2;
    double run = 0;
    std::size_t cut = 1;
    for (; cut < v.size() - 1; ++cut) {
      run += v[cut - 1].weight;
      if (run >= half) break;
    }
    BoxOf upper{std::vector<Bin>(v.begin() + long(cut), v.end())};
    v.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<Lab> centres;
  for (const BoxOf& b : boxes) {
    Lab c;
    double m = 0;
    for (const Bin& x : b.bins)
      c.L += x.lab.L * x.weight, c.a += x.lab.a * x.weight, c.b += x.lab.b * x.weight, m += x.weight;
    centres.push_back({c.L / m, c.a / m, c.b / m});
  }
  return centres;
}

// Starts each colour to be found at the histogram colour nearest its box's centre.
std::vector<std::array<int, 3>> StartingCentres(const std::vector<Bin>& bins, const std::vector<Lab>& seeds) {
  std::vector<std::array<int, 3>> centres;
  for (const Lab& s : seeds) {
    const Bin* best = &bins[0];
    for (const Bin& b : bins)
      if (Dist(b.lab, s) < Dist(best->lab, s)) best = &b;
    centres.push_back(best->rgb);
  }
  return centres;
}

// The entry whose OKLab colour is nearest; the free entries are given as 8-bit colours being refined.
std::array<int, 3> Srgb8OfLabBin(const std::vector<Bin>& bins, const std::vector<int>& members) {
  double acc[3] = {0, 0, 0}, m = 0;
  for (int i : members) {
    // Average in linear light, which is what mixing colours on the screen does.
    for (int k = 0; k < 3; ++k) acc[k] += SrgbToLinear(bins[i].rgb[k] / 255.0f) * bins[i].weight;
    m += bins[i].weight;
  }
  std::array<int, 3> out{};
  for (int k = 0; k < 3; ++k) out[k] = int(std::lround(LinearToSrgb(float(acc[k] / m)) * 255));
  return out;
}

}  // namespace

GamePalette DesignGamePalette() {
  GamePalette gp;
  auto set = [&](int i, int r, int g, int b) {
    gp.pal[i] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
    gp.fixed[i] = true;
  };
  using namespace role;
  set(Black, 0, 0, 0);
  set(Text, 3, 4, 14);
  set(LivesChanged, 54, 0, 0);
  set(CardShadow, 20, 21, 28);
  set(HelpFrame, 54, 8, 6);
  // The menu's lamp: the colour it is switched back to once a button has been lit.
  set(MenuLamp, 63, 63, 40);
  // Border tile: eight pale stone shades, each followed by its shaded twin.
  for (int k = 0; k < 8; ++k) {
    const int light = 44 + 2 * k;  // 44..58
    set(PanelFirst + 2 * k, light - 4, light - 2, light);
    set(PanelFirst + 2 * k + 1, light - 11, light - 9, light - 5);
  }
  set(DialogFill, 60, 58, 50);
  set(PageText, 0, 3, 20);
  set(BarWell, 16, 5, 6);
  set(PageClosing, 38, 0, 26);
  set(DialogDark, 14, 16, 32);
  set(ErrorText, 63, 60, 24);
  set(Frame, 10, 12, 28);
  // Information page: night blue deepening into violet, for light text.
  for (int k = 0; k <= 24; ++k) set(InfoBands + k, 3 + k * 15 / 24, 5 - k * 3 / 24, 22 + k * 10 / 24);
  set(HighlightFrame, 63, 40, 0);
  set(TitleGold, 63, 52, 12);
  set(DialogLight, 63, 63, 63);
  // Instructions and high scores: sky blue lightening downwards, for dark text.
  for (int k = 0; k <= 24; ++k) set(PageBands + k, 18 + k * 32 / 24, 30 + k * 26 / 24, 54 + k * 9 / 24);
  // The first two bands are the instructions page's night-blue header, for its orange title.
  set(PageBands, 8, 14, 36);
  set(PageBands + 1, 10, 16, 38);
  // The table page's yellow title reaches into band 181: a shade less green keeps it clear there.
  set(PageBands + 5, 24, 34, 55);
  set(HighlightFill, 63, 58, 30);
  set(Heading, 63, 62, 10);
  set(BarFull, 14, 52, 16);
  set(ButtonFill, 38, 48, 62);
  set(StatusField, 56, 59, 63);
  set(HelpsField, 62, 60, 44);
  set(DialogButton, 46, 54, 63);
  set(InfoText, 63, 63, 54);
  set(FaceFill, 61, 60, 56);
  set(CardEdge, 63, 63, 63);
  // Dark enough for the table's places on its lightest bands and for the error box's yellow.
  set(ErrorFill, 35, 0, 4);
  return gp;
}

void ShareOutFreeEntries(GamePalette& gp, const std::vector<Image>& pictures) {
  std::vector<int> freeEntries;
  for (int i = 0; i < 256; ++i)
    if (!gp.fixed[i]) freeEntries.push_back(i);
  std::vector<const Image*> ptrs;
  for (const Image& p : pictures) ptrs.push_back(&p);
  std::vector<Bin> bins = Histogram(ptrs);
  Require(!bins.empty(), "no colours to share out");
  std::vector<std::array<int, 3>> centres = StartingCentres(bins, MedianCut(bins, int(freeEntries.size())));
  // Fixed entries take part in the matching, so the pictures need not copy colours already there.
  std::vector<Lab> fixedLab;
  std::vector<int> fixedIndex;
  for (int i = 0; i < 256; ++i)
    if (gp.fixed[i] && i != role::MenuLamp)
      fixedLab.push_back(LabOfEntry(gp.pal[i])), fixedIndex.push_back(i);
  for (int round = 0; round < 12; ++round) {
    std::vector<Lab> labs;
    for (const auto& c : centres) labs.push_back(LabOfSrgb8(c[0], c[1], c[2]));
    std::vector<std::vector<int>> members(centres.size());
    for (int i = 0; i < int(bins.size()); ++i) {
      double best = 1e9;
      int who = -1;
      for (int k = 0; k < int(labs.size()); ++k) {
        const double d = Dist(bins[i].lab, labs[k]);
        if (d < best) best = d, who = k;
      }
      for (const Lab& f : fixedLab)
        if (Dist(bins[i].lab, f) < best) {
          who = -1;
          break;
        }
      if (who >= 0) members[who].push_back(i);
    }
    for (std::size_t k = 0; k < centres.size(); ++k)
      if (!members[k].empty()) centres[k] = Srgb8OfLabBin(bins, members[k]);
  }
  for (std::size_t k = 0; k < freeEntries.size(); ++k)
    gp.pal[freeEntries[k]] = k < centres.size() ? Six(centres[k][0], centres[k][1], centres[k][2])
                                                : std::array<std::uint8_t, 3>{0, 0, 0};
}

std::uint8_t NearestEntry(const Palette& pal, const std::array<bool, 256>& allowed, const Colour& c) {
  const auto s = ToSrgb8(c);
  const Lab x = LabOfSrgb8(s[0], s[1], s[2]);
  int best = -1;
  double bestD = 1e18;
  for (int i = 0; i < 256; ++i) {
    if (!allowed[i]) continue;
    const double d = Dist(x, LabOfEntry(pal[i]));
    if (d < bestD) bestD = d, best = i;
  }
  Require(best >= 0, "no palette entry allowed");
  return std::uint8_t(best);
}

Indexed MapPicture(const Image& img, const Palette& pal, const std::array<bool, 256>& allowed) {
  Indexed out(img.w, img.h);
  std::unordered_map<std::uint32_t, std::uint8_t> cache;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      Colour c = img.at(x, y);
      c = Mix(Colour{0, 0, 0, 1}, c);
      const auto s = ToSrgb8(c);
      const std::uint32_t key = std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | s[2];
      auto it = cache.find(key);
      if (it == cache.end()) it = cache.emplace(key, NearestEntry(pal, allowed, c)).first;
      out.at(x, y) = it->second;
    }
  return out;
}

void QuantiseInto(Palette& pal, int first, int count, const Image& img) {
  std::vector<Bin> bins = Histogram({&img});
  std::vector<std::array<int, 3>> centres = StartingCentres(bins, MedianCut(bins, count));
  for (int round = 0; round < 12; ++round) {
    std::vector<Lab> labs;
    for (const auto& c : centres) labs.push_back(LabOfSrgb8(c[0], c[1], c[2]));
    std::vector<std::vector<int>> members(centres.size());
    for (int i = 0; i < int(bins.size()); ++i) {
      double best = 1e9;
      int who = 0;
      for (int k = 0; k < int(labs.size()); ++k) {
        const double d = Dist(bins[i].lab, labs[k]);
        if (d < best) best = d, who = k;
      }
      members[who].push_back(i);
    }
    for (std::size_t k = 0; k < centres.size(); ++k)
      if (!members[k].empty()) centres[k] = Srgb8OfLabBin(bins, members[k]);
  }
  for (int k = 0; k < count; ++k)
    pal[first + k] = k < int(centres.size()) ? Six(centres[k][0], centres[k][1], centres[k][2])
                                             : std::array<std::uint8_t, 3>{0, 0, 0};
}

}  // namespace datagen
