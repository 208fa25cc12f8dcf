// The instructions and information pages of the main menu.
#include "scores/info_pages.h"

#include <array>

#include "gfx/cp737.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "services/input.h"

namespace binora {

namespace {

// The grave accents around b, Βοήθ and p are printed as they are.
constexpr std::array kInstructions{
    PageText{120, 1, 148, "ΟΔΗΓΙΕΣ"_cp},
    PageText{1, 18, 64, "Το Binora είναι ένα παιχνίδι μνήμης."_cp},
    PageText{1, 27, 64, "Σκοπός σου είναι να ταιριάξεις"_cp},
    PageText{1, 36, 64, "10 ζευγάρια εικόνων μέσα"_cp},
    PageText{1, 45, 64, "σε κάποιο ορισμένο χρόνο"_cp},
    PageText{1, 54, 64, "ανάλογα με το επίπεδο δυσκολίας που"_cp},
    PageText{1, 63, 64, "επίλεξες."_cp},
    PageText{1, 72, 64, "Πατώντας `b` ή το ποντίκι στο κουμπί"_cp},
    PageText{1, 81, 64, "`Βοήθ`,έχεις 1 βοήθεια."_cp},
    PageText{1, 90, 64, "Παίρνεις 1 Βοήθεια κάθε level που"_cp},
    PageText{1, 99, 64, "τελειώνεις και bonus για τον χρόνο."_cp},
    PageText{1, 108, 64, "Κάνεις Pause με `p` ή με το δεξί"_cp},
    PageText{1, 117, 64, "κουμπί του ποντικιού."_cp},
    PageText{1, 126, 64, "Κάθε 50.000 βαθμούς κερδίζεις 1 ζωή."_cp},
    PageText{1, 135, 64, "Οι άλλες επιλογές του menu είναι:"_cp},
    PageText{1, 144, 64, "Σκορς: Τα μεγαλύτερα σκορ,"_cp},
    PageText{1, 153, 64, "Πληρ.: πληροφορίες για το παιχνίδι.,"_cp},
    PageText{80, 167, 89, "Καλή διασκέδαση..."_cp},
};

// Body text in 249, a picked-out word in 148, the place, date and signature in 202.
constexpr std::array kInformation{
    PageText{40, 1, 63, "ΠΛΗΡΟΦΟΡΙΕΣ ΓΙΑ ΤΟ ΠΑΧΝΙΔΙ"_cp},
    PageText{1, 9, 249, "Αυτό το παιχνίδι είναι"_cp},
    PageText{193, 9, 148, "ελεύθερο"_cp},
    PageText{1, 18, 249, "λογισμικό: ένα ελληνικό παιχνίδι μνήμης"_cp},
    PageText{1, 27, 249, "με ζευγάρια εικόνων, 320 x 200 σημεία"_cp},
    PageText{1, 36, 249, "και 256 χρώματα, για το Linux."_cp},
    PageText{1, 45, 148, "ΑΔΕΙΑ MIT:"_cp},
    PageText{112, 45, 249, "αντιγράφετε, αλλάζετε και"_cp},
    PageText{1, 54, 249, "μοιράζετε ελεύθερα, αρκεί να δίνετε"_cp},
    PageText{1, 63, 249, "και την άδεια. Χωρίς καμία εγγύηση."_cp},
    PageText{1, 72, 249, "Πώς παίζεις:"_cp},
    PageText{104, 72, 148, "γύρισε"_cp},
    PageText{168, 72, 249, "δύο κάρτες με το"_cp},
    PageText{1, 81, 249, "ποντίκι: αν δείχνουν την ίδια εικόνα,"_cp},
    PageText{1, 90, 249, "τις κρατάς. Βρες"_cp},
    PageText{168, 90, 148, "όλα"_cp},
    PageText{232, 90, 249, "τα ζευγάρια"_cp},
    PageText{1, 99, 249, "πριν τελειώσει ο χρόνος του επιπέδου."_cp},
    PageText{1, 108, 249, "Βοήθεια με `b`, παύση με `p` ή με το"_cp},
    PageText{1, 117, 249, "δεξί κουμπί, έξοδος με Esc."_cp},
    PageText{1, 126, 249, "Καλή τύχη και καλή μνήμη!"_cp},
    PageText{1, 144, 202, "Στο διαδίκτυο,"_cp},
    PageText{1, 153, 202, "Δεκέμβριος 2026"_cp},
    PageText{40, 171, 202, "Οι δημιουργοί του Binora 2"_cp},
};

// 25 bands of 9 rows each overdrawn by the next; the last one's bottom row is off the screen.
void DrawPage(std::uint8_t baseColour, std::span<const PageText> texts) {
  // The colour rises by one index per band, so a page takes the 25 palette entries from baseColour
  // to baseColour + 24. A base above 231 would wrap past 255 in the cast and continue from entry
  // 0.
  for (int k = 0; k <= 24; ++k)
    FillBox(0, static_cast<std::int16_t>(8 * k), 320, static_cast<std::int16_t>(8 * k + 8),
            static_cast<std::uint8_t>(baseColour + k));
  // The texts must follow the bands, which cover every row and would wipe them. Nothing here wraps
  // or measures a line: each run starts at its own x and y, so a longer run can meet the next
  // piece of its row or the right edge. At 8 pixels a character, 39 characters from x = 1 end at
  // column 312.
  for (const PageText& t : texts) DrawText(t.x, t.y, t.colour, t.text);
  WaitClickOrKey();
}

}  // namespace

// The span views the constant array that ShowInstructions draws, so it stays valid for the whole
// run and its size follows the initialiser when a line is added.
std::span<const PageText> InstructionTexts() { return kInstructions; }
std::span<const PageText> InformationTexts() { return kInformation; }

// The bands take entries 176 to 200; the text colours 64, 89 and 148 lie outside that range, so no
// text shares an index with its background.
void ShowInstructions() { DrawPage(176, kInstructions); }
// Here the bands take entries 112 to 136, clear of the text colours 63, 148, 202 and 249. A new
// base or text colour has to keep the two apart.
void ShowInformation() { DrawPage(112, kInformation); }

}  // namespace binora
