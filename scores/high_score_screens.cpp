// The high-score table page, the game-over entry with the name prompt, and the write error page.
#include "scores/high_score_screens.h"

#include <algorithm>
#include <string>

#include "gfx/font.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "scores/high_score_file.h"
#include "services/dialog.h"
#include "services/input.h"
#include "services/texts.h"

namespace binora {

namespace {
// The font's solid block: drawn in the field colour, it wipes a typed character away.
constexpr char SolidBlock = static_cast<char>(219);
}  // namespace

void ShowHighScores(std::int32_t result) {
  // Rows 169 and below keep what the screen showed before.
  for (int k = 0; k <= 20; ++k)
    FillBox(0, static_cast<std::int16_t>(8 * k), 320, static_cast<std::int16_t>(8 * k + 8),
            static_cast<std::uint8_t>(180 + k));
  DrawPageText(Texts().ScoreHeading);
  const HighScoreTable table = LoadHighScores();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto y = static_cast<std::int16_t>(16 * (i + 1));
    DrawText(96, y, 255, std::to_string(i + 1));
    DrawText(120, y, 0, table[i].Name);
    DrawText(200, y, 0, PointsText(table[i].Points));
    // Marks the last game's result, and every other entry that happens to equal it.
    if (table[i].Points == result) DrawText(272, y, 255, "<");
  }
  WaitClickOrKey();
}

void EnterHighScore(std::int32_t result) {
  const HighScoreTable table = LoadHighScores();
  const int place = FindHighScorePlace(table, result);
  if (place == 0) {
    ShowHighScores(result);
    return;
  }
  if (!OpenHighScoresForWriting()) {
    ShowScoreWriteError();
    return;
  }
  for (int p = 1; p < place; ++p) WriteHighScoreEntry(table[p - 1]);

  OpenDialog();
  DrawPageText(Texts().GoodScore);
  DrawPageText(Texts().AskName);
  FillBox(120, 96, 184, 104, 247);
  const GameText name = ReadName(120, 96, 1, 247);
  // The dialog stays: the table page draws over it.

  WriteHighScoreEntry({name, result});
  // The old tenth entry drops out; a short table keeps all it had.
  const int kept = std::min<int>(static_cast<int>(table.size()), HighScoreCount - 1);
  for (int p = place; p <= kept; ++p) WriteHighScoreEntry(table[p - 1]);
  CloseHighScores();
  ShowHighScores(result);
}

GameText ReadName(std::int16_t x, std::int16_t y, std::uint8_t textColour, std::uint8_t fieldColour) {
  const std::int16_t x0 = x;
  GameText text;
  // A phone's or a handheld's on-screen keyboard is up while the name is typed.
  platform::BeginTextInput();
  for (;;) {
    const std::uint8_t k = ReadKeyChar();
    if (k == KeyEnter) {
      platform::EndTextInput();
      return text;
    }
    if (k >= FirstGlyphCode && k < FirstGlyphCode + GlyphCount) {
      if (text.size() < static_cast<std::size_t>(NameLengthMax)) {
        const char c = static_cast<char>(k);
        DrawText(x, y, textColour, std::string_view(&c, 1));
        text.push_back(c);
        x = static_cast<std::int16_t>(x + 8);
      }
    } else if (k == KeyBackspace && x > x0) {
      x = static_cast<std::int16_t>(x - 8);
      DrawText(x, y, fieldColour, std::string_view(&SolidBlock, 1));
      text.pop_back();
    }
  }
}

void ShowScoreWriteError() {
  FillBox(70, 60, 240, 110, 255);
  FrameBox(70, 60, 239, 110, 95);
  DrawPageTexts(Texts().ScoreWriteError);
  WaitClickOrKey();
}

}  // namespace binora
