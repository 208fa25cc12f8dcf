// The desktop backend on SDL's offscreen display: host events as the game's mouse driver and
// keyboard see them, and the text screen's font.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/backend.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/text_screen.h"
#include "platform/exit_codes.h"
#include "platform/mouse_driver.h"

// The display libraries SDL loads and unloads again keep allocations that a leak check can no
// longer name; in a sanitizer build this program does not look for leaks.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace std::string_literals;
using platform::desktop::KeyDownCharacters;
using platform::desktop::KeyPlace;
using platform::desktop::TextCharacters;

TEST(DesktopKeys, KeysWithoutTextGiveTheirPcCodes) {
  struct Case {
    SDL_Keycode key;
    Uint16 mods;
    std::string chars;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, 0, "\x1b"},
      {SDLK_RETURN, 0, "\r"},
      {SDLK_KP_ENTER, 0, "\r"},
      {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_TAB, 0, "\t"},
      {SDLK_UP, 0, "\0H"s},
      {SDLK_DOWN, 0, "\0P"s},
      {SDLK_LEFT, 0, "\0K"s},
      {SDLK_RIGHT, 0, "\0M"s},
      {SDLK_HOME, 0, "\0G"s},
      {SDLK_END, 0, "\0O"s},
      {SDLK_PAGEUP, 0, "\0I"s},
      {SDLK_PAGEDOWN, 0, "\0Q"s},
      {SDLK_INSERT, 0, "\0R"s},
      {SDLK_DELETE, 0, "\0S"s},
      {SDLK_F1, 0, "\0;"s},
      {SDLK_F10, 0, "\0D"s},
      {SDLK_F11, 0, ""},
      {SDLK_a, 0, ""},  // letters come as text
      {SDLK_SPACE, 0, ""},
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyDownCharacters(c.key, c.mods), c.chars) << SDL_GetKeyName(c.key);
}

TEST(DesktopKeys, TextBecomesCodePage737) {
  EXPECT_EQ(TextCharacters("a"), "a");
  EXPECT_EQ(TextCharacters("Ωμέγα"), "\x97\xa3\xe2\x9a\x98");
  EXPECT_EQ(TextCharacters("é€x"), "x");  // characters the code page lacks are dropped
}

TEST(DesktopKeys, ASignTypedInALettersPlaceTellsThePlace) {
  struct Case {
    const char* typed;  // code page 737
    SDL_Scancode key;
    std::uint8_t place;
  } const cases[] = {
      {";", SDL_SCANCODE_Q, 'q'},        // the Greek layout's q place, and with Shift
      {":", SDL_SCANCODE_Q, 'q'},        //
      {";", SDL_SCANCODE_SEMICOLON, 0},  // the Latin layout's ';' key
      {"q", SDL_SCANCODE_Q, 0},          // letters tell their key by themselves, Latin
      {"Q", SDL_SCANCODE_Q, 0},          //
      {"a", SDL_SCANCODE_Q, 0},          // on another Latin layout
      {"\xa7", SDL_SCANCODE_P, 0},       // or Greek (π)
      {"1", SDL_SCANCODE_A, 'a'},        // a digit in a letter's place
      {"-", SDL_SCANCODE_Z, 'z'},        //
      {" ", SDL_SCANCODE_A, 0},          // not a sign
      {";;", SDL_SCANCODE_Q, 0},         // more than one character at once
      {";", SDL_SCANCODE_UNKNOWN, 0},    // text with no key before it
      {";", SDL_SCANCODE_1, 0},          // a key that is no letter's
  };
  for (const Case& c : cases) EXPECT_EQ(KeyPlace(c.typed, c.key), c.place) << c.typed << " " << int(c.key);
  EXPECT_EQ(TextCharacters("\x7f"), "");
}

TEST(DesktopTextScreen, ReadsAConsoleFontAndItsUnicodeTable) {
  // A PSF1 font of 256 blank glyphs whose glyph 200 is 'A' by the Unicode table.
  std::string psf = "\x36\x04\x02\x10"s + std::string(256 * 16, '\0');
  psf[4 + 200 * 16 + 3] = char(0x81);  // one row: the left and right pixels
  for (int g = 0; g < 256; ++g) psf += g == 200 ? "\x41\x00\xff\xff"s : "\xff\xff"s;
  platform::desktop::TextScreen text;
  ASSERT_TRUE(text.TakeFont(psf));
  std::vector<std::uint32_t> argb(platform::desktop::TextScreen::Width *
                                  platform::desktop::TextScreen::Height);
  text.Render({"A"}, argb.data());
  const int w = platform::desktop::TextScreen::Width;
  EXPECT_EQ(argb[3 * w + 0], 0xFFAAAAAAu);
  EXPECT_EQ(argb[3 * w + 7], 0xFFAAAAAAu);
  EXPECT_EQ(argb[3 * w + 1], 0xFF000000u);
  EXPECT_EQ(argb[4 * w + 0], 0xFF000000u);
  EXPECT_FALSE(text.TakeFont("not a font"));
}

TEST(DesktopMessageBox, LinesBecomeOneUtf8Text) {
  using platform::desktop::MessageBoxText;
  // Greek letters, the code page's box and sign characters, an empty line kept as one.
  EXPECT_EQ(MessageBoxText({"Error loading qx2 file"}), "Error loading qx2 file");
  EXPECT_EQ(MessageBoxText({"\x97\xa3\xe2\x9a\x98", "", "\xc4\xf8x"}), "Ωμέγα\n\n─°x");
  EXPECT_EQ(MessageBoxText({}), "");
}

// A failure's box: the game's line, the folder the game looked in and what to do, in Greek and
// English; the line alone where there is nothing to advise.
TEST(DesktopMessageBox, AFailuresBoxTellsTheFolderAndWhatToDo) {
  using platform::desktop::ErrorBoxText;
  namespace exits = platform::exits;
  const std::string folder = "/home/nikos/.local/share/binora";
  const std::string restore = "Start binora again from the menu: it puts the game's data files back.";
  const struct {
    std::vector<std::string> lines;
    int code;
    std::string english;  // "" for none
    std::string greek;
  } cases[] = {
      {{"Error loading qx2 file"}, exits::Normal, restore, "ξαναφέρνει τα αρχεία του παιχνιδιού"},
      {{"The file gr.fnt does not exist;"}, exits::Normal, restore, "Ξεκινήστε ξανά το binora"},
      {{"binora: the palette file qx.pal is shorter than 768 bytes"},
       exits::UnreadableFile,
       restore,
       "από το μενού"},
      {{"Error loading score file"}, exits::Normal, "rename or delete a damaged one", "τον αρχικό πίνακα"},
      // The launcher never replaces the player's table: no "start again" for it.
      {{"binora: the score file is larger than 65536 bytes"},
       exits::UnreadableFile,
       "rename or delete a damaged one",
       "τον αρχικό πίνακα"},
      {{"binora: out of memory"}, exits::OutOfMemory, "close other programs", "κλείστε άλλα προγράμματα"},
      {{"binora: cannot write the score file: No space left on device"},
       ENOSPC,
       "free disk space",
       "ελευθερώστε χώρο"},
      {{"binora: cannot write the score file: Permission denied"},
       EACCES,
       "are yours and writable",
       "σας ανήκουν"},
      {{"binora: another game has held the high scores for ten seconds; this result is not kept"},
       exits::CannotWriteScores,
       "Another game is writing the high scores",
       "Ένα άλλο παιχνίδι"},
      {{"binora: cannot open the display"}, exits::NoMouse, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    const std::string text = ErrorBoxText(c.lines, c.code, folder);
    EXPECT_EQ(text.rfind(c.lines[0], 0), 0u) << text;  // the game's own line first
    if (c.english.empty()) {
      EXPECT_EQ(text, c.lines[0]);
      continue;
    }
    EXPECT_NE(text.find("\nΦάκελος / Folder: " + folder + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.english), std::string::npos) << text;
    EXPECT_NE(text.find(c.greek), std::string::npos) << text;
    EXPECT_LT(text.find(c.greek), text.find(c.english)) << "Greek first";
  }
}

class DesktopBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL keeps threads and locks of its own: a death test forks only after a fresh start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load (and leak) in a test
    platform::mouseDriver.Reset();
    platform::SetInterruptHandlers({});
    platform::InstallBackend(platform::desktop::MakeSdlBackend());
    platform::MouseRegisters r{0, 0, 0, 0};
    platform::MouseDriver(r);
    ASSERT_EQ(r.Ax, 0xFFFF) << "no offscreen display";
  }
  void TearDown() override { platform::InstallBackend(nullptr); }

  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  static void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  static void Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void KeyDown(SDL_Keycode key, Uint16 mods = 0, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    e.key.keysym.scancode = place;
    Push(e);
  }
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    Push(e);
  }
  // A few polls: they are paced 500 us apart and look at the events every millisecond.
  static platform::MouseRegisters Poll(std::uint16_t function = 3) {
    platform::MouseRegisters r{};
    for (int i = 0; i < 8; ++i) {
      r = {function, 0, 0, 0};
      platform::MouseDriver(r);
    }
    return r;
  }
};

TEST_F(DesktopBackendTest, HostPointerBecomesDriverUnitsThroughTheScaling) {
  // The offscreen window is 960 x 720: the picture at 3 x, 4:3, filling it.
  Motion(300, 360);
  auto r = Poll();
  EXPECT_EQ(r.Cx, 200);  // window x 300 is screen pixel 100, driver x 200
  EXPECT_EQ(r.Dx, 100);
  Motion(5000, -20);  // beyond the picture: held at its edges
  r = Poll();
  EXPECT_EQ(r.Cx, 639);
  EXPECT_EQ(r.Dx, 0);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 36);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 36);
  r = Poll();
  EXPECT_EQ(r.Bx, 3);
  EXPECT_EQ(r.Cx, 20);
  EXPECT_EQ(r.Dx, 10);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 33, 39);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 33, 39);
  platform::MouseRegisters r6{};
  int releases = 0;
  for (int i = 0; i < 8; ++i) {
    r6 = {6, 0, 0, 0};
    platform::MouseDriver(r6);
    releases += r6.Bx;
  }
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(r6.Ax, 0);
  EXPECT_EQ(r6.Cx, 22);  // where the left button came up
  EXPECT_EQ(r6.Dx, 10);
}

TEST_F(DesktopBackendTest, KeysReachTheTypeAheadBufferButAltKeysDoNot) {
  KeyDown(SDLK_RETURN, KMOD_LALT);  // full screen on and off: the game sees nothing
  KeyDown(SDLK_RETURN, KMOD_LALT);
  KeyDown(SDLK_a, KMOD_LALT);
  Text("a");  // the text of the Alt key
  KeyDown(SDLK_b);
  Text("β");
  KeyDown(SDLK_DOWN);
  KeyDown(SDLK_ESCAPE);
  EXPECT_EQ(platform::ReadKey(), 0x99);
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(), 80);
  EXPECT_EQ(platform::ReadKey(), 27);
  Text("x");
  platform::FlushKeyboard();
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST_F(DesktopBackendTest, TheTextOfAKeyInALettersPlaceCarriesThePlace) {
  KeyDown(SDLK_SEMICOLON, 0, SDL_SCANCODE_Q);  // the Greek layout's q place
  Text(";");
  KeyDown(SDLK_SEMICOLON, 0, SDL_SCANCODE_SEMICOLON);  // the Latin layout's ';' key
  Text(";");
  KeyDown(SDLK_q, 0, SDL_SCANCODE_Q);
  Text("π");  // a layout's letter
  Text(";");  // text of no key of its own (an input method's)
  std::string got;
  for (int i = 0; i < 4; ++i) {
    const platform::TypedKey k = platform::ReadTypedKey();
    got += char(k.Character);
    got += k.Place ? char(k.Place) : '-';
  }
  EXPECT_EQ(got, ";q;-\xa7-;-");
}

TEST_F(DesktopBackendTest, AGamepadPluggedInClicksTypesAndMovesThePointer) {
  // One of SDL's virtual controllers, every button and axis in the game controller's own order.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "test pad";
  // SDL passes on a controller's input only to a window with the keyboard's focus, which the
  // offscreen one never has.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  Motion(480, 300);
  const platform::MouseRegisters before = Poll();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Poll().Bx, platform::ButtonLeft);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  EXPECT_EQ(Poll().Bx, platform::ButtonRight);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 0);
  EXPECT_EQ(Poll().Bx, 0);
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK}) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    Poll();
    SDL_JoystickSetVirtualButton(pad, b, 0);
    Poll();
  }
  EXPECT_EQ(platform::ReadKey(), 'p');
  EXPECT_EQ(platform::ReadKey(), 27);
  // The stick held left: the pointer glides left, whole pixels (even driver units), until the
  // stick is let go.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  const auto start = std::chrono::steady_clock::now();
  platform::MouseRegisters r = Poll();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) r = Poll();
  EXPECT_LT(r.Cx, before.Cx - 2 * 10);
  EXPECT_EQ(r.Cx % 2, 0);
  EXPECT_EQ(r.Dx, before.Dx);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  const std::uint16_t stopped = Poll().Cx;
  EXPECT_EQ(Poll().Cx, stopped);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

TEST_F(DesktopBackendTest, ClosingTheWindowEndsTheProgramFromAWait) {
  EXPECT_EXIT(
      {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        platform::WaitMs(20);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DesktopBackendTest, InterruptSignalIsABreakAtTheNextInputCall) {
  EXPECT_EXIT(
      {
        std::raise(SIGINT);
        platform::WaitMs(5);
        std::fputs("after the delay\n", stderr);
        platform::KeyWaiting();
      },
      ::testing::ExitedWithCode(255), "^after the delay\n$");
}

TEST_F(DesktopBackendTest, CtrlBreakInTheWindowIsABreak) {
  EXPECT_EXIT(
      {
        KeyDown(SDLK_PAUSE, KMOD_LCTRL);
        Poll();
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
