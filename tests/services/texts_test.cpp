// The English texts: plain ASCII in the font's cells, every dialog line inside the dialog's frame,
// and the answer keys of each language.
#include "services/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/font.h"

namespace binora {
namespace {

std::vector<PageText> DialogLines(const GameTexts& t) {
  std::vector<PageText> lines = {t.levelWord,    t.levelTime,    t.levelSeconds, t.pressKey, t.pause,
                                 t.menuQuestion, t.exitQuestion, t.goodScore,    t.askName};
  for (const auto* group : {&t.level50, &t.gameOver}) lines.insert(lines.end(), group->begin(), group->end());
  lines.insert(lines.end(), t.lifeLost.begin(), t.lifeLost.end());
  return lines;
}

TEST(EnglishTexts, AreAsciiAndEveryDialogLineLiesInsideTheFrame) {
  const GameTexts& english = TextsFor(Language::English);
  std::vector<PageText> all = DialogLines(english);
  for (auto list : {english.title, english.instructions, english.information})
    all.insert(all.end(), list.begin(), list.end());
  for (const PageText& t : {english.menuHeading, english.gameMenu, english.gameExit, english.gameHelp,
                            english.gameTime, english.gameScore, english.gameLives, english.gameLevel,
                            english.chooseDifficulty, english.yes, english.no, english.scoreHeading})
    all.push_back(t);
  for (const PageText& t : all) {
    EXPECT_FALSE(t.text.empty()) << t.x << ", " << t.y;
    for (char c : t.text) EXPECT_TRUE(c >= ' ' && c <= '~') << "'" << t.text << "'";
    EXPECT_LE(t.x + 8 * int(t.text.size()), 320) << "'" << t.text << "'";
  }
  // The dialog's inner frame is columns 102 and 223: a line stays between them.
  for (const PageText& t : DialogLines(english)) {
    EXPECT_GE(t.x, 103) << "'" << t.text << "'";
    EXPECT_LE(t.x + 8 * int(t.text.size()), 223) << "'" << t.text << "'";
  }
  // The menu's and the game screen's buttons hold five cells from x 280.
  for (std::string_view label : english.menuButtons) EXPECT_LE(label.size(), 5u) << label;
  for (std::string_view label : english.difficulties) EXPECT_LE(label.size(), 8u) << label;
}

TEST(AnswerKeys, FollowTheLanguageSoThatAnEnglishNIsNeverYes) {
  const struct {
    Language language;
    const char* yes;
    const char* no;
    const char* neither;
  } cases[] = {
      {Language::Greek, "nN", "oO", "yYx "},
      {Language::English, "yY", "nN", "oOx "},
  };
  for (const auto& c : cases) {
    texts.Spoken = c.language;
    for (const char* k = c.yes; *k; ++k)
      EXPECT_TRUE(IsYesKey(std::uint8_t(*k)) && !IsNoKey(std::uint8_t(*k))) << *k;
    for (const char* k = c.no; *k; ++k)
      EXPECT_TRUE(IsNoKey(std::uint8_t(*k)) && !IsYesKey(std::uint8_t(*k))) << *k;
    for (const char* k = c.neither; *k; ++k)
      EXPECT_FALSE(IsYesKey(std::uint8_t(*k)) || IsNoKey(std::uint8_t(*k))) << *k;
    EXPECT_FALSE(IsYesKey(0) || IsNoKey(0));
  }
  texts.Reset();
  EXPECT_EQ(texts.Spoken, Language::Greek);
}

}  // namespace
}  // namespace binora
