// The game's texts in its two languages. The Greek ones are the game's own, byte for byte; each
// English one takes the Greek one's place and colour, or, where the Greek is centred, its centre.
#include "services/texts.h"

#include "gfx/cp737.h"
#include "gfx/font.h"

namespace binora {

TextsState texts;

namespace {

// English text centred where the Greek text is: the same middle, one glyph cell 8 pixels.
constexpr PageText CentredLike(const PageText& greek, std::string_view english) {
  const int middle2 = 2 * greek.X + 8 * int(greek.Text.size());
  return {static_cast<std::int16_t>((middle2 - 8 * int(english.size())) / 2), greek.Y, greek.Colour, english};
}
// English text where the Greek text starts.
constexpr PageText Like(const PageText& greek, std::string_view english) {
  return {greek.X, greek.Y, greek.Colour, english};
}

// --- Greek -----------------------------------------------------------------------------------

constexpr std::array GreekTitle{
    PageText{125, 1, 151, "BINORA 2"},
    PageText{10, 10, 202, "Το παιχνίδι μνήμης με τα ζευγάρια"_cp},
    PageText{5, 35, 232, "Προγραμματισμός, επεξεργασία γραφικών:"_cp},
    PageText{60, 50, 200, "Οι δημιουργοί του Binora 2"_cp},
    PageText{5, 65, 232, "Δοκιμές:"_cp},
    PageText{5, 74, 239, "The Binora 2 authors"},
    PageText{5, 83, 239, "και όσοι έπαιξαν πρώτοι"_cp},
    PageText{0, 172, 200, "Ελεύθερο λογισμικό με την άδεια MIT:"_cp},
    PageText{0, 183, 200, "αντιγράφετε και μοιράζετε ελεύθερα,"_cp},
    PageText{0, 192, 200, "χωρίς καμία εγγύηση."_cp},
};

// The grave accents around b, Βοήθ and p are printed as they are.
constexpr std::array GreekInstructions{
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
constexpr std::array GreekInformation{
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

constexpr PageText PressKeyText{112, 104, 1, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp};

constexpr GameTexts GreekTexts{
    .Title = GreekTitle,
    .MenuHeading = {273, 3, 0, "ΜΕΝΟΥ"_cp},
    .MenuButtons = {"", "Αρχή"_cp, "Οδηγ."_cp, "Σκορς"_cp, "Πληρ."_cp, "Εξοδο"_cp},
    .GameMenu = {280, 40, 1, "Μενού"_cp},
    .GameExit = {280, 56, 1, "Εξοδο"_cp},
    .GameHelp = {280, 176, 1, "Βοήθ"_cp},
    .GameTime = {260, 1, 1, "χρόνος"_cp},
    .GameScore = {1, 184, 1, "Σκορ"_cp},
    .GameLives = {104, 184, 1, "Ζωές"_cp},
    .GameLevel = {184, 184, 1, "Level"},
    .Pause = {128, 88, 1, "PAUSE"},
    .ChooseDifficulty = {104, 63, 1, "Επίλεξε επίπεδο"_cp},
    .Difficulties = {"Ευκολο"_cp, "Κανονικό"_cp, "Δύσκολο"_cp},
    .LevelWord = {112, 64, 1, "Level"},
    .LevelTime = {112, 80, 1, "χρόνος:"_cp},
    .LevelSeconds = {192, 80, 1, "sec"},
    .PressKey = PressKeyText,
    .Level50 = {{{112, 72, 1, "Level 50"},
                 {112, 88, 1, "Εχεις καταπληκτ"_cp},
                 {112, 96, 1, "ική μνήμη"_cp},
                 {112, 108, 1, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp}}},
    .LifeLost = {{{112, 72, 1, "Τέλος χρόνου"_cp},
                  {104, 80, 1, "Εχασες 1 ζωή"_cp},
                  {112, 106, 1, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp}}},
    // This page's first letter is the Latin T, unlike the life-lost page's Greek one.
    .GameOver = {{{112, 72, 1, "Tέλος χρόνου"_cp},
                  {102, 88, 1, "Εχασες τις ζωές"_cp},
                  {112, 96, 1, "GAME OVER"},
                  {112, 108, 1, "ΠΑΤΑ ΠΛΗΚΤΡΟ"_cp}}},
    .MenuQuestion = {136, 72, 1, "Μενού ?"_cp},
    .ExitQuestion = {104, 72, 1, "Εξοδος σίγουρα?"_cp},
    .Yes = {112, 96, 1, "ΝΑΙ"_cp},
    .No = {176, 96, 1, "ΟΧΙ"_cp},
    // n for ναι, o for όχι.
    .YesKeys = "nN",
    .NoKeys = "oO",
    .ScoreHeading = {80, 1, 202, "ΤΑ 10 ΜΕΓΑΛΥΤΕΡΑ ΣΚΟΡ:"_cp},
    .GoodScore = {110, 80, 1, "Πολύ καλό σκορ"_cp},
    .AskName = {120, 88, 1, "Δώσε όνομα:"_cp},
    .ScoreWriteError = {{{75, 62, 95, "Error writing"},
                         {75, 72, 95, "file scores..."},
                         {75, 82, 95, "Click mouse"}}},
    .Instructions = GreekInstructions,
    .Information = GreekInformation,
};

// --- English ---------------------------------------------------------------------------------

constexpr std::array EnglishTitle{
    GreekTitle[0],
    Like(GreekTitle[1], "The memory game of pairs of pictures"),
    Like(GreekTitle[2], "Programming, graphics:"),
    Like(GreekTitle[3], "The Binora 2 authors"),
    Like(GreekTitle[4], "Testing:"),
    GreekTitle[5],
    Like(GreekTitle[6], "and its first players"),
    Like(GreekTitle[7], "Free software under the MIT licence:"),
    Like(GreekTitle[8], "copy it and share it freely,"),
    Like(GreekTitle[9], "without any warranty."),
};

// The menu's buttons are named as the English menu names them: Score and Info.
constexpr std::array EnglishInstructions{
    CentredLike(GreekInstructions[0], "INSTRUCTIONS"),
    Like(GreekInstructions[1], "Binora is a memory game."),
    Like(GreekInstructions[2], "Your aim is to match"),
    Like(GreekInstructions[3], "10 pairs of pictures within"),
    Like(GreekInstructions[4], "a set time, which depends on"),
    Like(GreekInstructions[5], "the level of difficulty you"),
    Like(GreekInstructions[6], "chose."),
    Like(GreekInstructions[7], "Pressing `b` or the mouse on the"),
    Like(GreekInstructions[8], "`Help` button gives you 1 help."),
    Like(GreekInstructions[9], "You get 1 help for every level you"),
    Like(GreekInstructions[10], "finish, and a bonus for the time."),
    Like(GreekInstructions[11], "Pause with `p` or with the right"),
    Like(GreekInstructions[12], "mouse button."),
    Like(GreekInstructions[13], "Every 50,000 points win you 1 life."),
    Like(GreekInstructions[14], "The other choices of the menu are:"),
    Like(GreekInstructions[15], "Score: the highest scores,"),
    Like(GreekInstructions[16], "Info: about the game."),
    CentredLike(GreekInstructions[17], "Have fun..."),
};

// The picked-out words stand where their cells fall in the English lines.
constexpr std::array EnglishInformation{
    CentredLike(GreekInformation[0], "ABOUT THE GAME"),
    Like(GreekInformation[1], "This game is"),
    PageText{105, 9, 148, "free"},
    Like(GreekInformation[3], "software: a Greek memory game of"),
    Like(GreekInformation[4], "pairs of pictures, 320 x 200 pixels"),
    Like(GreekInformation[5], "and 256 colours, for Linux."),
    Like(GreekInformation[6], "MIT LICENCE:"),
    PageText{105, 45, 249, "copy, change and"},
    Like(GreekInformation[8], "share it freely, as long as you pass"),
    Like(GreekInformation[9], "the licence on. No warranty at all."),
    Like(GreekInformation[10], "How to play:"),
    PageText{105, 72, 148, "turn"},
    PageText{145, 72, 249, "two cards with the"},
    Like(GreekInformation[13], "mouse: if they show the same picture,"),
    Like(GreekInformation[14], "you keep them. Find"),
    PageText{161, 90, 148, "all"},
    PageText{193, 90, 249, "the pairs"},
    Like(GreekInformation[17], "before the level's time runs out."),
    Like(GreekInformation[18], "Help with `b`, pause with `p` or the"),
    Like(GreekInformation[19], "right button, exit with Esc."),
    Like(GreekInformation[20], "Good luck, and a good memory!"),
    Like(GreekInformation[21], "On the Internet,"),
    Like(GreekInformation[22], "December 2026"),
    CentredLike(GreekInformation[23], "The Binora 2 authors"),
};

constexpr GameTexts EnglishTexts{
    .Title = EnglishTitle,
    .MenuHeading = CentredLike(GreekTexts.MenuHeading, "MENU"),
    .MenuButtons = {"", "Start", "Rules", "Score", "Info", "Exit"},
    .GameMenu = Like(GreekTexts.GameMenu, "Menu"),
    .GameExit = Like(GreekTexts.GameExit, "Exit"),
    .GameHelp = Like(GreekTexts.GameHelp, "Help"),
    .GameTime = CentredLike(GreekTexts.GameTime, "Time"),
    .GameScore = Like(GreekTexts.GameScore, "Score"),
    // Four pixels to the left, to keep a gap before the lives' digits at x 144.
    .GameLives = {100, 184, 1, "Lives"},
    .GameLevel = GreekTexts.GameLevel,
    .Pause = GreekTexts.Pause,
    .ChooseDifficulty = CentredLike(GreekTexts.ChooseDifficulty, "Choose difficulty"),
    .Difficulties = {"Easy", "Normal", "Hard"},
    .LevelWord = GreekTexts.LevelWord,
    .LevelTime = Like(GreekTexts.LevelTime, "Time:"),
    .LevelSeconds = GreekTexts.LevelSeconds,
    .PressKey = CentredLike(PressKeyText, "PRESS A KEY"),
    // Centred on the Greek heading's middle, so that the longer line stays inside the frame.
    .Level50 = {{GreekTexts.Level50[0],
                 {116, 88, 1, "You have an"},
                 {104, 96, 1, "amazing memory"},
                 CentredLike(GreekTexts.Level50[3], "PRESS A KEY")}},
    .LifeLost = {{CentredLike(GreekTexts.LifeLost[0], "Time is up"),
                  CentredLike(GreekTexts.LifeLost[1], "1 life lost"),
                  CentredLike(GreekTexts.LifeLost[2], "PRESS A KEY")}},
    // GAME OVER centred under the centred line above it.
    .GameOver = {{CentredLike(GreekTexts.GameOver[0], "Time is up"),
                  CentredLike(GreekTexts.GameOver[1], "No lives left"), PageText{126, 96, 1, "GAME OVER"},
                  CentredLike(GreekTexts.GameOver[3], "PRESS A KEY")}},
    .MenuQuestion = CentredLike(GreekTexts.MenuQuestion, "Back to menu?"),
    .ExitQuestion = CentredLike(GreekTexts.ExitQuestion, "Really quit?"),
    .Yes = Like(GreekTexts.Yes, "YES"),
    .No = CentredLike(GreekTexts.No, "NO"),
    .YesKeys = "yY",
    .NoKeys = "nN",
    .ScoreHeading = Like(GreekTexts.ScoreHeading, "THE 10 HIGHEST SCORES:"),
    .GoodScore = CentredLike(GreekTexts.GoodScore, "Great score!"),
    // At the name field's left edge, as the Greek prompt is.
    .AskName = Like(GreekTexts.AskName, "Your name:"),
    .ScoreWriteError = {{GreekTexts.ScoreWriteError[0], Like(GreekTexts.ScoreWriteError[1], "the score file"),
                         GreekTexts.ScoreWriteError[2]}},
    .Instructions = EnglishInstructions,
    .Information = EnglishInformation,
};

bool OneOf(std::string_view keys, std::uint8_t key) { return keys.find(static_cast<char>(key)) != keys.npos; }

}  // namespace

const GameTexts& TextsFor(Language language) {
  return language == Language::English ? EnglishTexts : GreekTexts;
}
const GameTexts& Texts() { return TextsFor(texts.Spoken); }

void DrawPageText(const PageText& t) { DrawText(t.X, t.Y, t.Colour, t.Text); }
void DrawPageTexts(std::span<const PageText> list) {
  for (const PageText& t : list) DrawPageText(t);
}

bool IsYesKey(std::uint8_t key) { return OneOf(Texts().YesKeys, key); }
bool IsNoKey(std::uint8_t key) { return OneOf(Texts().NoKeys, key); }

}  // namespace binora
