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
  std::vector<PageText> lines = {t.LevelWord,    t.LevelTime,    t.LevelSeconds, t.PressKey, t.Pause,
                                 t.MenuQuestion, t.ExitQuestion, t.GoodScore,    t.AskName};
  for (const auto* group : {&t.Level50, &t.GameOver}) lines.insert(lines.end(), group->begin(), group->end());
  lines.insert(lines.end(), t.LifeLost.begin(), t.LifeLost.end());
  return lines;
}

TEST(EnglishTexts, AreAsciiAndEveryDialogLineLiesInsideTheFrame) {
  const GameTexts& english = TextsFor(Language::English);
  std::vector<PageText> all = DialogLines(english);
  for (auto list : {english.Title, english.Instructions, english.Information})
    all.insert(all.end(), list.begin(), list.end());
  for (const PageText& t : {english.MenuHeading, english.GameMenu, english.GameExit, english.GameHelp,
                            english.GameTime, english.GameScore, english.GameLives, english.GameLevel,
                            english.ChooseDifficulty, english.Yes, english.No, english.ScoreHeading})
    all.push_back(t);
  for (const PageText& t : all) {
    EXPECT_FALSE(t.Text.empty()) << t.X << ", " << t.Y;
    for (char c : t.Text) EXPECT_TRUE(c >= ' ' && c <= '~') << "'" << t.Text << "'";
    EXPECT_LE(t.X + 8 * int(t.Text.size()), 320) << "'" << t.Text << "'";
  }
  // The dialog's inner frame is columns 102 and 223: a line stays between them.
  for (const PageText& t : DialogLines(english)) {
    EXPECT_GE(t.X, 103) << "'" << t.Text << "'";
    EXPECT_LE(t.X + 8 * int(t.Text.size()), 223) << "'" << t.Text << "'";
  }
  // The menu's and the game screen's buttons hold five cells from x 280.
  for (std::string_view label : english.MenuButtons) EXPECT_LE(label.size(), 5u) << label;
  for (std::string_view label : english.Difficulties) EXPECT_LE(label.size(), 8u) << label;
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
