// The colour shift, the dialog frame and the menu question.
#include "game/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"
#include "services/dialog.h"

namespace binora::test {
namespace {

using DialogsTest = GameTest;

// A screen where neighbouring pixels differ, so that any stray write shows.
void PaintPattern() {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      screen.Bytes[std::size_t(y) * 320 + std::size_t(x)] = std::uint8_t(x * 7 + y * 13);
}
std::uint8_t Pattern(int x, int y) { return std::uint8_t(x * 7 + y * 13); }

TEST_F(DialogsTest, ShiftColoursAddsOneToEveryPixelOfTheRectangleCornersIncluded) {
  PaintPattern();
  screen.Bytes[20 * 320 + 10] = 255;  // wraps round to 0
  ShiftColours(10, 20, 30, 25, 1);
  for (int y = 18; y <= 27; ++y)
    for (int x = 8; x <= 32; ++x) {
      std::uint8_t before = (x == 10 && y == 20) ? 255 : Pattern(x, y);
      bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 25;
      ASSERT_EQ(At(x, y), std::uint8_t(inside ? before + 1 : before)) << x << "," << y;
    }
  PaintPattern();
  ShiftColours(30, 20, 29, 25, 1);
  ShiftColours(10, 25, 30, 24, 1);
  for (int y = 18; y <= 27; ++y)
    for (int x = 8; x <= 32; ++x) ASSERT_EQ(At(x, y), Pattern(x, y)) << x << "," << y;
}

TEST_F(DialogsTest, DialogFrameIsThreeLinesOverTheSavedAreaAndCloseRestoresIt) {
  PaintPattern();
  OpenDialog();
  // The saved area stores its extents less one: columns 100 to 225 give 125, rows 60 to 120 give
  // 60.
  EXPECT_EQ(images.SaveArea[0], 125);
  EXPECT_EQ(images.SaveArea[1], 60);
  const std::uint8_t rings[3] = {94, 154, 94};
  for (int y = 58; y <= 122; ++y)
    for (int x = 98; x <= 227; ++x) {
      std::uint8_t want = Pattern(x, y);
      if (x >= 100 && x <= 225 && y >= 60 && y <= 120) {
        // The distance to the nearest edge picks the line. At (101, 80) it is the least of 1, 124,
        // 20 and 40, so 1, the middle line in colour 154; from 3 inwards it is the dialog's
        // ground, 63.
        int ring = std::min({x - 100, 225 - x, y - 60, 120 - y});
        want = ring < 3 ? rings[ring] : 63;
      }
      ASSERT_EQ(At(x, y), want) << x << "," << y;
    }
  CloseDialog();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(At(x, y), Pattern(x, y)) << x << "," << y;
}

TEST_F(DialogsTest, MenuQuestionAnswers) {
  struct Case {
    const char* what;
    std::uint8_t keyBefore;                  // LastKey on entry
    std::string keys;                        // typed while the dialog is open
    std::vector<std::array<int, 3>> clicks;  // x, y, buttons
    std::uint8_t answer;
    bool closed;
  };
  // N answers yes and O answers no, in either case, after the Greek words on the buttons. The yes
  // area is columns 110 to 137 and rows 94 to 102. Clicks one pixel outside it, at column 138 or
  // rows 93 and 103, count as no, like a click anywhere else.
  const std::vector<Case> cases = {
      {"key N", ' ', "N", {}, 1, false},
      {"key n", ' ', "n", {}, 1, false},
      {"n left from play", 'n', "", {}, 1, false},
      {"key o", ' ', "o", {}, 0, true},
      {"key O after Esc and x", ' ', "\x1bxO", {}, 0, true},
      {"o left from play", 'o', "", {}, 0, true},
      {"yes area, top-left", ' ', "", {{110, 94, 1}}, 1, true},
      {"yes area, bottom-right", ' ', "", {{137, 102, 1}}, 1, true},
      {"yes button outside its area", ' ', "", {{138, 98, 1}}, 0, true},
      {"yes button's top row", ' ', "", {{120, 93, 1}}, 0, true},
      {"yes button's bottom rows", ' ', "", {{120, 103, 1}}, 0, true},
      {"no button", ' ', "", {{180, 98, 1}}, 0, true},
      {"elsewhere", ' ', "", {{10, 10, 1}}, 0, true},
      {"the right button does not answer", ' ', "", {{180, 98, 2}, {120, 98, 1}}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintPattern();
    // A key left over from play can answer the question at once, as two of the cases show, so it
    // is set for each case.
    input.LastKey = c.keyBefore;
    // The queues are refilled before the call, because ConfirmReturnToMenu does not return until
    // it has an answer.
    machine->Restart();
    machine->Type(c.keys);
    for (const auto& k : c.clicks) machine->Click(k[0], k[1], std::uint16_t(k[2]));
    EXPECT_EQ(ConfirmReturnToMenu(), c.answer);
    // In the right button's case this shows that the first click was read and passed over, and not
    // that the second was taken alone.
    EXPECT_TRUE(machine->samples.empty() && machine->Keys().empty()) << "every input was looked at";
    if (c.closed) {
      // Put back to a space, so that the letter which gave this answer cannot answer the next
      // question by itself.
      EXPECT_EQ(input.LastKey, KeySpace);
      for (int y = 60; y <= 120; ++y)
        for (int x = 100; x <= 225; ++x) ASSERT_EQ(At(x, y), Pattern(x, y)) << x << "," << y;
    } else {
      // A yes by key goes straight back to the menu, which redraws everything.
      EXPECT_EQ(At(100, 60), 94);
      EXPECT_EQ(At(136, 72), 1);  // "Μενού ?"
      EXPECT_EQ(At(110, 93), 0);  // the yes button's frame
      EXPECT_EQ(At(111, 94), 247);
      EXPECT_EQ(At(112, 96), 1);   // "ΝΑΙ"
      EXPECT_EQ(At(200, 105), 0);  // the no button's frame
      EXPECT_EQ(At(176, 96), 1);   // "ΟΧΙ"
    }
  }
}

}  // namespace
}  // namespace binora::test
