// The title page, the instructions and information pages and the high-score table as the game
// draws them from its own data files: every text stands out from what lies behind it. For each
// text, at least 95 % of the background pixels of its glyph cells differ from the text's colour
// by a contrast ratio of 3:1 or more (relative luminance, as web accessibility measures it).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/cp737.h"
#include "gfx/font.h"
#include "scores/high_score_file.h"
#include "services/texts.h"
#include "tests/support/replay_harness.h"

namespace binora::testing {
namespace {

constexpr double MinimumRatio = 3.0;
constexpr double MinimumShare = 0.95;

// Relative luminance of a palette entry, its 6-bit components widened as the screen shows them.
double Luminance(const std::array<std::uint8_t, 3>& entry) {
  double sum = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = double((entry[k] << 2) | (entry[k] >> 4)) / 255.0;
    sum += weight[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double ContrastRatio(const std::array<std::uint8_t, 3>& a, const std::array<std::uint8_t, 3>& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, FollowsTheLuminanceFormula) {
  const struct {
    std::array<std::uint8_t, 3> a, b;
    double ratio;
  } cases[] = {
      {{63, 63, 63}, {0, 0, 0}, 21.0},      // white on black, the largest
      {{0, 0, 0}, {63, 63, 63}, 21.0},      // in either order
      {{20, 40, 10}, {20, 40, 10}, 1.0},    // a colour on itself
      {{29, 29, 29}, {63, 63, 63}, 4.608},  // grey 117 on white: light is not linear in 117
      {{0, 63, 0}, {0, 0, 63}, 6.262},      // green weighs ten times what blue does
  };
  for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005);
}

// One text as drawn: its first cell's top-left corner, its colour and its code page 737 bytes.
struct Text {
  int x, y;
  std::uint8_t colour;
  std::string bytes;
};

struct Page {
  const char* name;
  const char* shot;
  std::vector<Text> texts;
};

std::vector<Text> FromTable(std::span<const PageText> table) {
  std::vector<Text> texts;
  for (const PageText& t : table) texts.push_back({t.X, t.Y, t.Colour, std::string(t.Text)});
  return texts;
}

// The table page's texts for the game's own "score", with no game played (a score of 0).
std::vector<Text> TablePageTexts(const std::string& scoreBytes, Language language) {
  HighScoreTable table;
  EXPECT_EQ(DecodeHighScores(scoreBytes, table), ScoreFileDamage::None);
  const PageText& heading = TextsFor(language).ScoreHeading;
  std::vector<Text> texts = {{heading.X, heading.Y, heading.Colour, std::string(heading.Text)}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int y = 16 * int(i + 1);
    texts.push_back({96, y, 255, std::to_string(i + 1)});
    texts.push_back({120, y, 0, table[i].Name});
    texts.push_back({200, y, 0, PointsText(table[i].Points)});
    if (table[i].Points == 0) texts.push_back({272, y, 255, "<"});
  }
  return texts;
}

// What one text shows over its background: the background pixels of its glyph cells (the cells of
// spaces hold nothing to read), how many of them are at 3:1 or more, the lowest ratio, and a fault
// when the screen does not show the text where the list says, or a character has no glyph.
struct Reading {
  int background = 0, clear = 0;
  double worst = 21;
  std::string fault;
};

Reading Read(const RawShot& shot, const Text& text, const std::string& font) {
  Reading r;
  const auto colour = shot.Entry(text.colour);
  for (std::size_t c = 0; c < text.bytes.size(); ++c) {
    const auto code = static_cast<unsigned char>(text.bytes[c]);
    if (code == ' ') continue;
    const std::size_t glyph = std::size_t(code - FirstGlyphCode) * GlyphBytes;
    bool inked = false;
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        const int x = text.x + 8 * int(c) + column, y = text.y + row;
        const std::size_t at = glyph + std::size_t(8 * row + column);
        if (code >= FirstGlyphCode && at < font.size() && font[at] != 0) {
          inked = true;
          if (shot.At(x, y) != text.colour && r.fault.empty())
            r.fault = "(" + std::to_string(x) + ", " + std::to_string(y) + ") does not show the text";
          continue;
        }
        const double ratio = ContrastRatio(colour, shot.Entry(shot.At(x, y)));
        ++r.background;
        if (ratio >= MinimumRatio) ++r.clear;
        r.worst = std::min(r.worst, ratio);
      }
    if (!inked && r.fault.empty()) r.fault = "the font has no glyph for code " + std::to_string(code);
  }
  return r;
}

TEST(ReadingAText, CountsTheBackgroundOfItsCellsAndFindsWhatIsNotDrawn) {
  // A one-glyph font for "A": ink in the left half of the cell. The screen: the right half of the
  // cell light grey in its top rows, black below; colour 1 is white.
  std::string font((std::size_t('A' - FirstGlyphCode) + 1) * GlyphBytes, '\0');
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 4; ++column)
      font[std::size_t('A' - FirstGlyphCode) * GlyphBytes + std::size_t(8 * row + column)] = 1;
  RawShot shot;
  const std::uint8_t white = 1, black = 2, grey = 3;
  const std::array<std::array<std::uint8_t, 3>, 4> entries = {
      {{0, 0, 0}, {63, 63, 63}, {0, 0, 0}, {52, 52, 52}}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k)
      shot.palette[std::size_t(3 * i + k)] = entries[std::size_t(i)][std::size_t(k)];
  auto paint = [&](int x1, int y1, int x2, int y2, std::uint8_t c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) shot.pixels[std::size_t(y) * 320 + std::size_t(x)] = c;
  };
  paint(10, 20, 13, 27, white);
  paint(14, 20, 17, 23, grey);
  paint(14, 24, 17, 27, black);

  const Reading half = Read(shot, {10, 20, white, "A"}, font);
  EXPECT_EQ(half.background, 32);
  EXPECT_EQ(half.clear, 16);
  EXPECT_NEAR(half.worst, ContrastRatio(entries[white], entries[grey]), 1e-9);
  EXPECT_TRUE(half.fault.empty()) << half.fault;
  // A space holds nothing to read, wherever it falls.
  EXPECT_EQ(Read(shot, {2, 20, white, " A"}, font).background, 32);

  EXPECT_EQ(Read(shot, {11, 20, white, "A"}, font).fault, "(14, 20) does not show the text");
  EXPECT_EQ(Read(shot, {10, 20, white, "B"}, font).fault, "the font has no glyph for code 66");
}

// Replays the title page and the three menu pages in a language and reads every text on them.
void Legible(Language language, const std::string& setting);

TEST(Legibility, EveryTextOfTheTitleInformationInstructionsAndTablePagesStandsOut) {
  for (const Language language : {Language::Greek, Language::English}) {
    const std::string code(platform::LanguageCode(language));
    SCOPED_TRACE(code);
    Legible(language, "0 language " + code + "\n");
  }
}

void Legible(Language language, const std::string& setting) {
  ScratchDir dir;
  dir.CopyGameData();
  const GameTexts& t = TextsFor(language);
  // The title page at 5 s; then from the menu the instructions, the table page and the
  // information page, each closed with a key.
  const ReplayResult run =
      RunReplay(dir.path(), setting +
                                "0 clock 10:00:00\n5000 shot title.raw\n"
                                "12500 click 298 43\n13000 shot instructions.raw\n13500 key space\n"
                                "14000 click 298 59\n14500 shot table.raw\n15000 key space\n"
                                "15500 click 298 75\n16000 shot information.raw\n16500 key space\n"
                                "17000 key esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string font = dir.Read("gr.fnt");
  const Page pages[] = {
      {"title page", "title.raw", FromTable(t.Title)},
      {"instructions page", "instructions.raw", FromTable(t.Instructions)},
      {"information page", "information.raw", FromTable(t.Information)},
      {"high-score table", "table.raw", TablePageTexts(dir.Read(ScoreFileName), language)},
  };
  for (const Page& page : pages) {
    const RawShot shot = LoadRawShot(dir / page.shot);
    for (const Text& text : page.texts) {
      const std::string what = std::string(page.name) + ": \"" + cp737::ToUtf8(text.bytes) + "\"";
      const Reading r = Read(shot, text, font);
      EXPECT_TRUE(r.fault.empty()) << what << ": " << r.fault;
      if (r.background == 0) continue;
      EXPECT_GE(double(r.clear) / r.background, MinimumShare)
          << what << " in colour " << int(text.colour) << ": " << r.clear << " of " << r.background
          << " background pixels at 3:1 or more, the lowest ratio " << r.worst;
    }
  }
}

}  // namespace
}  // namespace binora::testing
