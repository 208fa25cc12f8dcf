// The information page as the player sees it: a shot of the running game against the page
// composed here from its own wording and layout (the title, then every piece of every row at its
// place and in its colour: body text 249, picked-out words 148, the closing lines 202) over the
// 25 bands from colour 112, drawn with the game's font.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/cp737.h"
#include "tests/support/replay_harness.h"

namespace binora::testing {

using namespace binora::gfx;
namespace {

struct Piece {
  int x, y, colour;
  const char* text;  // UTF-8
};

const Piece kPage[] = {
    {40, 1, 63, "ΠΛΗΡΟΦΟΡΙΕΣ ΓΙΑ ΤΟ ΠΑΧΝΙΔΙ"},
    {1, 9, 249, "Αυτό το παιχνίδι είναι"},
    {193, 9, 148, "ελεύθερο"},
    {1, 18, 249, "λογισμικό: ένα ελληνικό παιχνίδι μνήμης"},
    {1, 27, 249, "με ζευγάρια εικόνων, 320 x 200 σημεία"},
    {1, 36, 249, "και 256 χρώματα, για το Linux."},
    {1, 45, 148, "ΑΔΕΙΑ MIT:"},
    {112, 45, 249, "αντιγράφετε, αλλάζετε και"},
    {1, 54, 249, "μοιράζετε ελεύθερα, αρκεί να δίνετε"},
    {1, 63, 249, "και την άδεια. Χωρίς καμία εγγύηση."},
    {1, 72, 249, "Πώς παίζεις:"},
    {104, 72, 148, "γύρισε"},
    {168, 72, 249, "δύο κάρτες με το"},
    {1, 81, 249, "ποντίκι: αν δείχνουν την ίδια εικόνα,"},
    {1, 90, 249, "τις κρατάς. Βρες"},
    {168, 90, 148, "όλα"},
    {232, 90, 249, "τα ζευγάρια"},
    {1, 99, 249, "πριν τελειώσει ο χρόνος του επιπέδου."},
    {1, 108, 249, "Βοήθεια με `b`, παύση με `p` ή με το"},
    {1, 117, 249, "δεξί κουμπί, έξοδος με Esc."},
    {1, 126, 249, "Καλή τύχη και καλή μνήμη!"},
    {1, 144, 202, "Στο διαδίκτυο,"},
    {1, 153, 202, "Δεκέμβριος 2026"},
    {40, 171, 202, "Οι δημιουργοί του Binora 2"},
};

// The screen the page must leave: band k covers rows 8k..8k+7 in colour 112 + k, and each piece's
// glyphs (gr.fnt: 64 bytes a glyph from code 32, non-zero where inked) are drawn over it.
std::vector<std::uint8_t> ComposedPage(const std::string& font) {
  std::vector<std::uint8_t> screen(64000);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) screen[std::size_t(y) * 320 + std::size_t(x)] = std::uint8_t(112 + y / 8);
  for (const Piece& p : kPage) {
    const std::string text = cp737::FromUtf8(p.text);
    for (std::size_t i = 0; i < text.size(); ++i)
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          const std::size_t glyph = (std::size_t(std::uint8_t(text[i])) - 32) * 64;
          const int x = p.x + 8 * int(i) + col, y = p.y + row;
          if (font.at(glyph + std::size_t(row) * 8 + std::size_t(col)) != 0 && x < 320)
            screen[std::size_t(y) * 320 + std::size_t(x)] = std::uint8_t(p.colour);
        }
  }
  return screen;
}

TEST(InformationPageShot, ShowsEveryPieceAtItsPlaceInItsColourAndNothingElse) {
  if (!std::filesystem::exists(DataDir() / "gr.fnt")) GTEST_SKIP() << "the game's data files are not built";
  ScratchDir dir;
  dir.CopyGameData();
  // Past the intro and the title page with two clicks; the button "Πληρ." opens the page.
  const ReplayResult run =
      RunReplay(dir.path(),
                "1500 click 160 100\n2000 click 160 100\n3000 click 298 75\n3500 shot info.raw\n"
                "4000 click 10 10\n4500 key esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const RawShot shot = LoadRawShot(dir / "info.raw");
  const std::vector<std::uint8_t> want = ComposedPage(dir.Read("gr.fnt"));
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (shot.At(x, y) != want[std::size_t(y) * 320 + std::size_t(x)] && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(shot.At(x, y)) << ", not "
                      << int(want[std::size_t(y) * 320 + std::size_t(x)]);
  EXPECT_EQ(wrong, 0) << "pixels that differ from the composed page";
}

}  // namespace
}  // namespace binora::testing
