// Preview sheets: the faces, the font, the game's texts and mock-ups of its screens in the real palette.
#include "previews.h"

#include <string>

namespace datagen {

namespace {

// The screen primitives as the game draws them: FillBox leaves out column x2, FrameBox keeps it.
struct Screen {
  Indexed img{320, 200, 0};
  void FillBox(int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (x >= 0 && y >= 0 && x < 320 && y < 200) img.at(x, y) = std::uint8_t(c);
  }
  void FrameBox(int x1, int y1, int x2, int y2, int c) {
    for (int x = x1; x <= x2; ++x) Dot(x, y1, c), Dot(x, y2, c);
    for (int y = y1; y <= y2; ++y) Dot(x1, y, c), Dot(x2, y, c);
  }
  void Dot(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < 320 && y < 200) img.at(x, y) = std::uint8_t(c);
  }
  void Put(const Indexed& b, int x, int y, bool transparent = false) {
    for (int j = 0; j < b.h; ++j)
      for (int i = 0; i < b.w; ++i)
        if (!transparent || b.at(i, j) != 0) Dot(x + i, y + j, b.at(i, j));
  }
  void Shift(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (x >= 0 && y >= 0 && x < 320 && y < 200) img.at(x, y) = std::uint8_t(img.at(x, y) + 1);
  }
};

struct Ctx {
  const PreviewInput& in;
  void Text(Screen& s, int x, int y, int colour, const char* utf8) const {
    DrawText(s.img, *in.font, x, y, std::uint8_t(colour), ToCp737(utf8));
  }
  const Indexed& Face(int n) const { return (*in.faces)[n - 1]; }
};

Indexed CardBack() {
  Indexed b(50, 45, 11);
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 49; ++x) b.at(x, y) = y == 0 ? 252 : y == 44 ? 0 : x == 0 ? 252 : 232;
  return b;
}

void MenuButton(const Ctx& c, Screen& s, int k, int fill, int frame) {
  static const char* labels[] = {"Αρχή", "Οδηγ.", "Σκορς", "Πληρ.", "Εξοδο"};
  const int y2 = 34 + 16 * (k - 1);
  s.FillBox(277, y2 - 13, 320, y2, fill);
  c.Text(s, 280, y2 - 10, 1, labels[k - 1]);
  s.FrameBox(277, y2 - 13, 319, y2, frame);
}

void MenuScreen(const Ctx& c, Screen& s) {
  const int tiles[][2] = {{220, 155}, {220, 110}, {220, 65}, {220, 20}, {270, 155}, {270, 110},
                          {270, 65},  {270, 20},  {270, 0},  {220, 0},  {220, 155}, {170, 155},
                          {120, 155}, {70, 155},  {20, 155}, {0, 155}};
  for (auto& t : tiles) s.Put(*c.in.tile, t[0], t[1]);
  for (int y = 0; y <= 180; ++y) s.Dot(250, y, 102);
  for (int x = 0; x < 250; ++x) s.Dot(x, 180, 102);
  s.Shift(260, 1, 319, 107);
  s.FrameBox(260, 1, 319, 107, 102);
  c.Text(s, 273, 3, 0, "ΜΕΝΟΥ");
  for (int k = 1; k <= 5; ++k) MenuButton(c, s, k, 232, 102);
  s.Put(c.Face(45), 269, 111);
  s.FrameBox(268, 110, 319, 156, 0);
  c.Text(s, 265, 158, 0, "v2.0");
  s.Put(*c.in.sprite, 267, 164, true);
}

void Dialog(Screen& s) {
  s.FillBox(100, 60, 225, 120, 63);
  s.FrameBox(100, 60, 225, 120, 94);
  s.FrameBox(101, 61, 224, 119, 154);
  s.FrameBox(102, 62, 223, 118, 94);
}

void Number(const Ctx& c, Screen& s, int value, int x, int y, int bg, int fg) {
  const std::string t = std::to_string(value);
  const int w = t == "9" ? 2 : int(t.size());
  s.FillBox(x, y, x + 8 * w, y + 8, bg);
  DrawText(s.img, *c.in.font, x, y, std::uint8_t(fg), t);
}

void GameScreen(const Ctx& c, Screen& s) {
  MenuScreen(c, s);
  for (int y : {0, 45, 65, 110, 155}) s.Put(*c.in.tile, 270, y);
  s.FillBox(253, 0, 306, 9, 63);
  s.FrameBox(253, 0, 306, 9, 102);
  s.FillBox(253, 10, 275, 188, 71);
  s.FillBox(255, 10, 273, 184, 231);
  s.FillBox(255, 10, 273, 70, 71);  // some time used up
  s.Shift(275, 30, 319, 73);
  s.FrameBox(275, 30, 319, 73, 0);
  s.FillBox(277, 37, 320, 50, 232);
  c.Text(s, 280, 40, 1, "Μενού");
  s.FrameBox(277, 37, 319, 50, 102);
  s.FillBox(277, 53, 320, 66, 232);
  c.Text(s, 280, 56, 1, "Εξοδο");
  s.FrameBox(277, 53, 319, 66, 102);
  s.Shift(275, 170, 319, 199);
  c.Text(s, 280, 176, 1, "Βοήθ");
  s.FrameBox(275, 170, 319, 199, 24);
  c.Text(s, 260, 1, 1, "χρόνος");
  c.Text(s, 1, 184, 1, "Σκορ");
  c.Text(s, 104, 184, 1, "Ζωές");
  c.Text(s, 184, 184, 1, "Level");
  s.FillBox(144, 184, 160, 192, 239);
  DrawText(s.img, *c.in.font, 144, 184, 2, "3");
  Number(c, s, 7, 232, 184, 239, 0);
  Number(c, s, 2, 288, 184, 240, 0);
  Number(c, s, 23450, 48, 184, 239, 0);
  Number(c, s, 31, 256, 192, 239, 0);
  const Indexed back = CardBack();
  for (int n = 1; n <= 20; ++n) {
    const int x = 50 * ((n - 1) % 5), y = 45 * ((n - 1) / 5);
    s.Put(n % 3 == 0 ? c.Face(n) : back, x, y);
  }
}

void Save(const std::string& dir, const char* name, const Screen& s, const Palette& pal) {
  WritePng(dir + "/" + name, s.img, pal, 3);
}

}  // namespace

void WritePreviews(const std::string& dir, const PreviewInput& in) {
  const Ctx c{in};
  const Palette& pal = in.game->pal;

  {  // Contact sheet: ten faces a row, each run of ten a level's set.
    Indexed sheet(10 * 56 + 6, 5 * 60 + 6, 63);
    for (int n = 1; n <= kFaceCount; ++n) {
      const int x = 6 + ((n - 1) % 10) * 56, y = 6 + ((n - 1) / 10) * 60;
      const Indexed& f = c.Face(n);
      for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i) sheet.at(x + i, y + j) = f.at(i, j);
      DrawText(sheet, *in.font, x + 17, y + 46, 1, std::to_string(n));
    }
    WritePng(dir + "/faces.png", sheet, pal, 3);
  }
  {  // The font: 16 codes a row from 32, on a light ground.
    Indexed sheet(16 * 12 + 4, 13 * 12 + 4, 63);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
      const int k = code - kFirstCode;
      DrawText(sheet, *in.font, 4 + (k % 16) * 12, 4 + (k / 16) * 12, 1, std::string(1, char(code)));
    }
    WritePng(dir + "/font.png", sheet, pal, 4);
  }
  {  // Every Greek text of the game.
    static const char* texts[] = {
        "Αρχή  Οδηγ.  Σκορς  Πληρ.  Εξοδο  ΜΕΝΟΥ",
        "Εξοδος σίγουρα?  ΝΑΙ  ΟΧΙ  Μενού ?",
        "Μενού  Εξοδο  Βοήθ  χρόνος  Σκορ  Ζωές",
        "Επίλεξε επίπεδο  Ευκολο",
        "Κανονικό  Δύσκολο  χρόνος:",
        "ΠΑΤΑ ΠΛΗΚΤΡΟ  Εχεις καταπληκτ",
        "ική μνήμη  Τέλος χρόνου",
        "Εχασες 1 ζωή  Tέλος χρόνου",
        "Εχασες τις ζωές  GAME OVER",
        "ΤΑ 10 ΜΕΓΑΛΥΤΕΡΑ ΣΚΟΡ:",
        "Πολύ καλό σκορ  Δώσε όνομα:",
        "ΟΔΗΓΙΕΣ",
        "Το Binora είναι ένα παιχνίδι μνήμης.",
        "Σκοπός σου είναι να ταιριάξεις",
        "10 ζευγάρια εικόνων μέσα",
        "σε κάποιο ορισμένο χρόνο",
        "ανάλογα με το επίπεδο δυσκολίας που",
        "επίλεξες.",
        "Πατώντας `b` ή το ποντίκι στο κουμπί",
        "`Βοήθ`,έχεις 1 βοήθεια.",
        "Παίρνεις 1 Βοήθεια κάθε level που",
        "τελειώνεις και bonus για τον χρόνο.",
        "Κάνεις Pause με `p` ή με το δεξί",
        "κουμπί του ποντικιού.",
        "Κάθε 50.000 βαθμούς κερδίζεις 1 ζωή.",
        "Οι άλλες επιλογές του menu είναι:",
        "Σκορς: Τα μεγαλύτερα σκορ,",
        "Πληρ.: πληροφορίες για το παιχνίδι.,",
        "Καλή διασκέδαση...",
        "ΠΛΗΡΟΦΟΡΙΕΣ ΓΙΑ ΤΟ ΠΑΧΝΙΔΙ",
        "Προγραμματισμός, επεξεργασία γραφικών:",
        "Δοκιμές:",
        "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ",
        "αβγδεζηθικλμνξοπρσςτυφχψω άέήϊίόύϋώ",
    };
    const int n = int(sizeof texts / sizeof *texts);
    Indexed sheet(320, 4 + n * 10, 63);
    for (int i = 0; i < n; ++i) DrawText(sheet, *in.font, 2, 2 + i * 10, 1, ToCp737(texts[i]));
    WritePng(dir + "/texts.png", sheet, pal, 3);
  }
  WritePng(dir + "/intro.png", in.intro->picture, in.intro->palette, 3);
  {  // Title page.
    Screen s;
    for (int i = 0; i < 35; ++i) s.Put(c.Face(13), 50 * (i % 7), 45 * (i / 7));
    c.Text(s, 125, 1, 151, "BINORA 2");
    c.Text(s, 10, 10, 202, "Ενα παιχνίδι μνήμης για όλους");
    c.Text(s, 5, 35, 232, "Προγραμματισμός, επεξεργασία γραφικών:");
    c.Text(s, 60, 50, 200, "Η ομάδα του Binora");
    c.Text(s, 5, 65, 232, "Δοκιμές:");
    c.Text(s, 5, 74, 239, "Οι πρώτοι παίκτες");
    c.Text(s, 5, 83, 239, "και οι φίλοι τους");
    c.Text(s, 0, 172, 200, "Ελεύθερο λογισμικό: παίξτε το,");
    c.Text(s, 0, 183, 200, "μοιραστείτε το, αλλάξτε το.");
    c.Text(s, 0, 192, 200, "Χωρίς καμία εγγύηση.");
    Save(dir, "title.png", s, pal);
  }
  {  // Menu with a lit button and the mosaic half laid.
    Screen s;
    MenuScreen(c, s);
    for (int n = 1; n <= 20; ++n) s.Put(c.Face(n <= 12 ? 45 : 7), 50 * ((n - 1) % 5), 45 * ((n - 1) / 5));
    MenuButton(c, s, 2, 201, 148);
    Save(dir, "menu.png", s, pal);
    Palette lit = pal;
    lit[31] = {63, 0, 0};
    WritePng(dir + "/menu_lit.png", s.img, lit, 3);
  }
  {  // Game screen with the exit question.
    Screen s;
    GameScreen(c, s);
    Save(dir, "game.png", s, pal);
    Dialog(s);
    c.Text(s, 104, 72, 1, "Εξοδος σίγουρα?");
    s.FillBox(110, 93, 140, 105, 247);
    c.Text(s, 112, 96, 1, "ΝΑΙ");
    s.FrameBox(110, 93, 140, 105, 0);
    s.FillBox(170, 93, 200, 105, 247);
    c.Text(s, 176, 96, 1, "ΟΧΙ");
    s.FrameBox(170, 93, 200, 105, 0);
    Save(dir, "dialog.png", s, pal);
  }
  {  // Difficulty choice.
    Screen s;
    GameScreen(c, s);
    s.FillBox(70, 40, 248, 140, 63);
    s.FrameBox(70, 40, 248, 140, 94);
    s.FrameBox(71, 41, 247, 139, 154);
    s.FrameBox(72, 42, 246, 138, 94);
    c.Text(s, 104, 63, 1, "Επίλεξε επίπεδο");
    const char* names[] = {"Ευκολο", "Κανονικό", "Δύσκολο"};
    const int tops[] = {76, 91, 106};
    for (int i = 0; i < 3; ++i) {
      s.FillBox(104, tops[i], 172, tops[i] + 12, 247);
      s.FrameBox(104, tops[i], 172, tops[i] + 12, 0);
      c.Text(s, 106, tops[i] + 2, 1, names[i]);
    }
    Save(dir, "difficulty.png", s, pal);
  }
  {  // Instructions page.
    Screen s;
    for (int k = 0; k <= 24; ++k) s.FillBox(0, 8 * k, 320, 8 * k + 8, 176 + k);
    c.Text(s, 120, 1, 148, "ΟΔΗΓΙΕΣ");
    static const char* lines[] = {"Το Binora είναι ένα παιχνίδι μνήμης.",
                                  "Σκοπός σου είναι να ταιριάξεις",
                                  "10 ζευγάρια εικόνων μέσα",
                                  "σε κάποιο ορισμένο χρόνο",
                                  "ανάλογα με το επίπεδο δυσκολίας που",
                                  "επίλεξες.",
                                  "Πατώντας `b` ή το ποντίκι στο κουμπί",
                                  "`Βοήθ`,έχεις 1 βοήθεια.",
                                  "Παίρνεις 1 Βοήθεια κάθε level που",
                                  "τελειώνεις και bonus για τον χρόνο.",
                                  "Κάνεις Pause με `p` ή με το δεξί",
                                  "κουμπί του ποντικιού.",
                                  "Κάθε 50.000 βαθμούς κερδίζεις 1 ζωή.",
                                  "Οι άλλες επιλογές του menu είναι:",
                                  "Σκορς: Τα μεγαλύτερα σκορ,",
                                  "Πληρ.: πληροφορίες για το παιχνίδι.,"};
    for (int i = 0; i < 16; ++i) c.Text(s, 1, 18 + 9 * i, 64, lines[i]);
    c.Text(s, 80, 167, 89, "Καλή διασκέδαση...");
    Save(dir, "instructions.png", s, pal);
  }
  {  // Information page.
    Screen s;
    for (int k = 0; k <= 24; ++k) s.FillBox(0, 8 * k, 320, 8 * k + 8, 112 + k);
    c.Text(s, 40, 1, 63, "ΠΛΗΡΟΦΟΡΙΕΣ ΓΙΑ ΤΟ ΠΑΧΝΙΔΙ");
    for (int y = 9; y <= 126; y += 9)
      if (y != 45) c.Text(s, 1, y, 249, "Ενα παιχνίδι μνήμης με");
    c.Text(s, 193, 9, 148, "εικόνες");
    c.Text(s, 1, 45, 148, "Binora 2");
    c.Text(s, 112, 45, 249, "για όλους");
    c.Text(s, 1, 144, 202, "Αθήνα");
    c.Text(s, 1, 153, 202, "2024");
    c.Text(s, 40, 171, 202, "Η ομάδα του Binora");
    Save(dir, "information.png", s, pal);
  }
  {  // High scores over the bottom of the game screen, and the write-error box.
    Screen s;
    GameScreen(c, s);
    for (int k = 0; k <= 20; ++k) s.FillBox(0, 8 * k, 320, 8 * k + 8, 180 + k);
    c.Text(s, 80, 1, 202, "ΤΑ 10 ΜΕΓΑΛΥΤΕΡΑ ΣΚΟΡ:");
    static const char* names[] = {"ΝΙΚΟΣ",  "Maria", "ΕΛΕΝΗ",   "Kostas", "ΔΗΜΗΤΡΑ",
                                  "Petros", "ΣΟΦΙΑ", "Giorgos", "ΑΝΝΑ",   "Manos"};
    static const int points[] = {68420, 52310, 41760, 33280, 25940, 19170, 13620, 9340, 5880, 3150};
    for (int p = 1; p <= 10; ++p) {
      DrawText(s.img, *in.font, 96, 16 * p, 255, std::to_string(p));
      c.Text(s, 120, 16 * p, 0, names[p - 1]);
      DrawText(s.img, *in.font, 200, 16 * p, 0, std::to_string(points[p - 1]));
    }
    DrawText(s.img, *in.font, 272, 16 * 4, 255, "<");
    Save(dir, "scores.png", s, pal);
    s.FillBox(70, 60, 240, 110, 255);
    s.FrameBox(70, 60, 239, 110, 95);
    DrawText(s.img, *in.font, 75, 62, 95, "Error writing");
    DrawText(s.img, *in.font, 75, 72, 95, "file scores...");
    DrawText(s.img, *in.font, 75, 82, 95, "Click mouse");
    Save(dir, "score_error.png", s, pal);
  }
  {  // The palette itself, 16 entries a row.
    Indexed sheet(16 * 10, 16 * 10, 0);
    for (int i = 0; i < 256; ++i)
      for (int j = 0; j < 9; ++j)
        for (int k = 0; k < 9; ++k) sheet.at((i % 16) * 10 + k, (i / 16) * 10 + j) = std::uint8_t(i);
    WritePng(dir + "/palette.png", sheet, pal, 3);
  }
}

}  // namespace datagen
