// The instructions and information pages: their bands, where their texts go, and the key left queued.
#include "shell/info_pages.h"

#include <gtest/gtest.h>

#include <set>

#include "services/texts.h"
#include "tests/scores/scores_fixture.h"

namespace binora::test {
namespace {

TEST(InfoPageTexts, EveryCharacterHasAGlyphAndEveryPieceEndsBeforeTheNextOne) {
  const GameTexts &greek = TextsFor(Language::Greek), &english = TextsFor(Language::English);
  for (auto texts : {greek.Instructions, greek.Information, english.Instructions, english.Information}) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const PageText& t = texts[i];
      for (unsigned char c : t.Text)
        EXPECT_TRUE(c >= FirstGlyphCode && c < FirstGlyphCode + GlyphCount)
            << "code " << int(c) << " in \"" << cp737::ToUtf8(t.Text) << "\"";
      const bool sameRowFollows = i + 1 < texts.size() && texts[i + 1].Y == t.Y;
      const int next = sameRowFollows ? texts[i + 1].X : ScreenWidth;
      EXPECT_LE(t.X + 8 * int(t.Text.size()), next) << "\"" << cp737::ToUtf8(t.Text) << "\" at y " << t.Y;
      if (i + 1 < texts.size()) {
        EXPECT_GE(texts[i + 1].Y, t.Y) << "rows top to bottom";
      }
    }
  }
}

TEST(InfoPageTexts, TheInformationPageFollowsItsRowsAndColours) {
  // y, then (x, colour) of each piece left to right; the title first.
  const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> layout = {
      {1, {{40, 63}}},
      {9, {{1, 249}, {193, 148}}},
      {18, {{1, 249}}},
      {27, {{1, 249}}},
      {36, {{1, 249}}},
      {45, {{1, 148}, {112, 249}}},
      {54, {{1, 249}}},
      {63, {{1, 249}}},
      {72, {{1, 249}, {104, 148}, {168, 249}}},
      {81, {{1, 249}}},
      {90, {{1, 249}, {168, 148}, {232, 249}}},
      {99, {{1, 249}}},
      {108, {{1, 249}}},
      {117, {{1, 249}}},
      {126, {{1, 249}}},
      {144, {{1, 202}}},
      {153, {{1, 202}}},
      {171, {{40, 202}}},
  };
  std::vector<std::tuple<int, int, int>> want, have;
  for (const auto& [y, pieces] : layout)
    for (auto [x, colour] : pieces) want.emplace_back(y, x, colour);
  const std::span<const PageText> greek = TextsFor(Language::Greek).Information;
  for (const PageText& t : greek) have.emplace_back(t.Y, t.X, t.Colour);
  EXPECT_EQ(have, want);
  EXPECT_EQ(greek[0].Text, "ΠΛΗΡΟΦΟΡΙΕΣ ΓΙΑ ΤΟ ΠΑΧΝΙΔΙ"_cp);
  for (const PageText& t : greek) EXPECT_FALSE(t.Text.empty()) << t.Y << " " << t.X;
}

class InfoPageTest : public ScoresTest {};

TEST_F(InfoPageTest, BandsCoverTheWholeScreenUnderTheTextsAndTheKeyStaysQueued) {
  const struct {
    const char* what;
    void (*show)();
    int base;
    Language language;
    std::span<const PageText> texts;
  } pages[] = {
      {"instructions", &ShowInstructions, 176, Language::Greek, TextsFor(Language::Greek).Instructions},
      {"information", &ShowInformation, 112, Language::Greek, TextsFor(Language::Greek).Information},
      {"English instructions", &ShowInstructions, 176, Language::English,
       TextsFor(Language::English).Instructions},
      {"English information", &ShowInformation, 112, Language::English,
       TextsFor(Language::English).Information}};
  for (const auto& page : pages) {
    texts.Spoken = page.language;
    std::fill(screen.Bytes.begin(), screen.Bytes.begin() + 64000, 7);
    Script("0 key x\n");
    page.show();
    std::set<int> textColours;
    for (const PageText& t : page.texts) textColours.insert(t.Colour);
    for (int y = 0; y < ScreenHeight; ++y) {
      const int band = page.base + std::min(y / 8, 24);
      EXPECT_EQ(At(0, y), band) << page.what << " row " << y;
      for (int x = 0; x < ScreenWidth; ++x)
        if (At(x, y) != band && !textColours.count(At(x, y))) {
          ADD_FAILURE() << page.what << ": (" << x << ", " << y << ") is " << int(At(x, y));
          break;
        }
    }
    // The solid-cell font shows each text as its run of cells, the spaces left as bands.
    for (const PageText& t : page.texts)
      for (std::size_t c = 0; c < t.Text.size(); ++c)
        if (t.Text[c] != ' ') {
          EXPECT_EQ(At(t.X + 8 * int(c) + 3, t.Y + 3), t.Colour) << page.what << " " << t.Y;
        }
    EXPECT_EQ(platform::ReadKey(), 'x') << page.what;
  }
}

}  // namespace
}  // namespace binora::test
