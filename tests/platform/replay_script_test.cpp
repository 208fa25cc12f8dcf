// The replay script parser: what each line becomes, and which line a malformed script names.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/script/line_forms.h"
#include "platform/script/script.h"
#include "tests/support/replay_harness.h"

namespace {

using platform::Language;
using platform::script::EventKind;
using platform::script::ParseReplayScript;
using platform::script::ReplayScript;
using platform::script::ScriptError;
using platform::script::ScriptEvent;
using platform::script::ShotFormat;

ReplayScript Parse(const std::string& text) {
  auto r = ParseReplayScript(text);
  if (auto* e = std::get_if<ScriptError>(&r)) {
    ADD_FAILURE() << "line " << e->Line << ": " << e->Message << "\n in: " << text;
    return {};
  }
  return std::get<ReplayScript>(r);
}

ScriptEvent Move(std::uint64_t t, std::uint16_t x, std::uint16_t y, int line = 1) {
  ScriptEvent e;
  e.TimeMs = t, e.Kind = EventKind::Move, e.X = x, e.Y = y, e.Line = line;
  return e;
}
ScriptEvent Button(std::uint64_t t, EventKind k, std::uint16_t b, int line = 1) {
  ScriptEvent e;
  e.TimeMs = t, e.Kind = k, e.Button = b, e.Line = line;
  return e;
}
ScriptEvent Keys(std::uint64_t t, std::string keys, int line = 1) {
  ScriptEvent e;
  e.TimeMs = t, e.Kind = EventKind::Key, e.Keys = std::move(keys), e.Line = line;
  return e;
}
ScriptEvent PlacedKey(std::uint64_t t, std::string keys, std::uint8_t place) {
  ScriptEvent e = Keys(t, std::move(keys));
  e.Place = place;
  return e;
}
ScriptEvent Plain(std::uint64_t t, EventKind k) {
  ScriptEvent e;
  e.TimeMs = t, e.Kind = k, e.Line = 1;
  return e;
}
ScriptEvent Shot(std::uint64_t t, std::string file, ShotFormat f) {
  ScriptEvent e;
  e.TimeMs = t, e.Kind = EventKind::Shot, e.File = std::move(file), e.Format = f, e.Line = 1;
  return e;
}

TEST(ReplayScript, EachCommandBecomesItsEvents) {
  using std::string_literals::operator""s;
  struct Case {
    std::string line;
    std::vector<ScriptEvent> events;
  };
  const std::vector<Case> cases = {
      {"12500 move 319 199", {Move(12500, 319, 199)}},
      {"  7\tmove\t0 0  ", {Move(7, 0, 0)}},
      {"10 down left", {Button(10, EventKind::Down, 1)}},
      {"10 up right", {Button(10, EventKind::Up, 2)}},
      {"10 down middle", {Button(10, EventKind::Down, 4)}},
      {"100 click 298 27",
       {Move(100, 298, 27), Button(100, EventKind::Down, 1), Button(150, EventKind::Up, 1)}},
      {"100 rclick 5 6", {Move(100, 5, 6), Button(100, EventKind::Down, 2), Button(150, EventKind::Up, 2)}},
      {"1 key esc", {Keys(1, "\x1b")}},
      {"1 key enter", {Keys(1, "\r")}},
      {"1 key backspace", {Keys(1, "\b")}},
      {"1 key tab", {Keys(1, "\t")}},
      {"1 key space", {Keys(1, " ")}},
      {"1 key up", {Keys(1, "\0H"s)}},
      {"1 key down", {Keys(1, "\0P"s)}},
      {"1 key left", {Keys(1, "\0K"s)}},
      {"1 key right", {Keys(1, "\0M"s)}},
      {"1 key home", {Keys(1, "\0G"s)}},
      {"1 key end", {Keys(1, "\0O"s)}},
      {"1 key pgup", {Keys(1, "\0I"s)}},
      {"1 key pgdn", {Keys(1, "\0Q"s)}},
      {"1 key ins", {Keys(1, "\0R"s)}},
      {"1 key del", {Keys(1, "\0S"s)}},
      {"1 key f1", {Keys(1, "\0;"s)}},
      {"1 key f10", {Keys(1, "\0D"s)}},
      {"1 key x", {Keys(1, "x")}},
      {"1 key P", {Keys(1, "P")}},
      {"1 key #", {Keys(1, "#")}},
      {"1 key α", {Keys(1, "\x98")}},
      {"1 key Ω", {Keys(1, "\x97")}},
      {"1 key ώ", {Keys(1, "\xe9")}},
      {"1 key ;@q", {PlacedKey(1, ";", 'q')}},
      {"1 key :@q", {PlacedKey(1, ":", 'q')}},
      {"1 key @@z", {PlacedKey(1, "@", 'z')}},
      {"1 key @", {Keys(1, "@")}},
      {"1 key ctrl-c", {Keys(1, "\x03")}},
      {"1 key ;", {Keys(1, ";")}},
      {"3 type Νίκος 2", {Keys(3, "\x8c\xe5\xa1\xa6\xaa 2")}},
      {"3 type   a  b ", {Keys(3, "a  b ")}},
      {"9 break", {Plain(9, EventKind::Break)}},
      {"9 close", {Plain(9, EventKind::Close)}},
      {"14800 shot deal.raw", {Shot(14800, "deal.raw", ShotFormat::Raw)}},
      {"14800 shot title.ppm", {Shot(14800, "title.ppm", ShotFormat::Ppm)}},
      {"14800 shot binora-2026-12-22-114512.png",
       {Shot(14800, "binora-2026-12-22-114512.png", ShotFormat::Png)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.line).Events, c.events) << c.line;
  }
}

TEST(ReplayScript, SettingsAndTheirDefaults) {
  ReplayScript plain = Parse("");
  EXPECT_EQ(plain.ClockHundredths, 12u * 360000u);
  EXPECT_FALSE(plain.NoMouse);
  EXPECT_EQ(plain.LimitMs, 600000u);
  EXPECT_EQ(plain.Spoken, Language::Greek);
  EXPECT_TRUE(plain.Events.empty());

  ReplayScript s = Parse("0 clock 09:30:05\n0 nomouse\n0 limit 2500\n0 key a\n");
  EXPECT_EQ(s.ClockHundredths, ((9u * 60 + 30) * 60 + 5) * 100);
  EXPECT_TRUE(s.NoMouse);
  EXPECT_EQ(s.LimitMs, 2500u);
  EXPECT_EQ(s.Events, (std::vector<ScriptEvent>{Keys(0, "a", 4)}));
  EXPECT_EQ(Parse("0 clock 23:59:59").ClockHundredths, 8639900u);
  EXPECT_EQ(Parse("0 language en\n").Spoken, Language::English);
  EXPECT_EQ(Parse("0 language el\n").Spoken, Language::Greek);
}

TEST(ReplayScript, CommentsBlankLinesAndLineEndings) {
  ReplayScript s = Parse("# a script\r\n\r\n   \n  # indented comment\n5 key a\r\n6 type b c\r\n7 key b");
  EXPECT_EQ(s.Events, (std::vector<ScriptEvent>{Keys(5, "a", 5), Keys(6, "b c", 6), Keys(7, "b", 7)}));
}

TEST(ReplayScript, AClicksReleaseKeepsItsPlaceInTime) {
  ReplayScript s = Parse("100 click 10 20\n120 key a\n150 down right\n");
  ASSERT_EQ(s.Events.size(), 5u);
  EXPECT_EQ(s.Events[2], Keys(120, "a", 2));
  EXPECT_EQ(s.Events[3], Button(150, EventKind::Up, 1, 1));  // the click's up, then the line of its moment
  EXPECT_EQ(s.Events[4], Button(150, EventKind::Down, 2, 3));
}

TEST(ReplayScript, MalformedLinesAreNamedByNumber) {
  struct Case {
    std::string script;
    int line;
  };
  const std::vector<Case> cases = {
      {"# header\n\nabc move 1 2\n", 3},
      {"-5 move 1 2", 1},
      {"5.0 move 1 2", 1},
      {"99999999999999 key a", 1},
      {"10", 1},
      {"10 jump", 1},
      {"10 Move 1 2", 1},
      {"10 move 320 0", 1},
      {"10 move 0 200", 1},
      {"10 move 1", 1},
      {"10 move 1 2 3", 1},
      {"10 move x 2", 1},
      {"10 click 1", 1},
      {"10 down", 1},
      {"10 down both", 1},
      {"10 up left now", 1},
      {"10 key", 1},
      {"10 key ab", 1},
      {"10 key F1", 1},
      {"10 key é", 1},
      {"10 key a b", 1},
      {"10 key ;@", 1},
      {"10 key ;@Q", 1},
      {"10 key ;@qq", 1},
      {"10 key a@q", 1},
      {"10 key π@p", 1},
      {"10 key esc@q", 1},
      {"10 key  @q", 1},
      {"10 key ctrl-", 1},
      {"10 key ctrl-A", 1},
      {"10 key ctrl-ab", 1},
      {"10 type", 1},
      {"10 type   ", 1},
      {"10 type caf\xc3\xa9", 1},
      {"10 type \xff", 1},
      {"10 break now", 1},
      {"10 close 1", 1},
      {"10 shot", 1},
      {"10 shot a.gif", 1},
      {"10 shot .png", 1},
      {"10 shot .raw", 1},
      {"10 shot a b.raw", 1},
      {"5 clock 12:00:00", 1},
      {"0 key a\n0 clock 12:00:00", 2},
      {"0 clock 24:00:00", 1},
      {"0 clock 12:60:00", 1},
      {"0 clock 9:30:00", 1},
      {"0 clock 12:00", 1},
      {"0 clock 12:00:00\n0 clock 13:00:00", 2},
      {"0 nomouse yes", 1},
      {"0 nomouse\n0 nomouse", 2},
      {"0 limit 0", 1},
      {"0 limit", 1},
      {"0 limit 10s", 1},
      {"0 limit 5\n0 limit 6", 2},
      {"0 language", 1},
      {"0 language fr", 1},
      {"0 language en gr", 1},
      {"5 language en", 1},
      {"0 key a\n0 language en", 2},
      {"0 language en\n0 language el", 2},
      {"10 key a\n20 key b\n15 key c\n", 3},
      {"100 click 1 1\n120 key a\n110 key b", 3},
  };
  for (const Case& c : cases) {
    auto r = ParseReplayScript(c.script);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r)) << c.script;
    EXPECT_EQ(std::get<ScriptError>(r).Line, c.line) << c.script;
    EXPECT_FALSE(std::get<ScriptError>(r).Message.empty());
  }
}

// A bad word is shown with what a terminal would act on escaped (\x1B), and no more than 60
// characters of it, then "..."; a NUL byte in a key or type line is refused.
TEST(ReplayScript, AnErrorShowsTheBadWordEscapedAndCutAndANulIsRefused) {
  using namespace std::string_literals;
  const std::string sixty(60, 'a'), long16m(16 * 1024 * 1024, 'z');
  const struct {
    std::string script, message;
  } cases[] = {
      {"10 key \x1b[2J\x1b]0;owned\x07", "unknown key '\\x1B[2J\\x1B]0;owned\\x07'"},
      {"10 jump\x1b[31m", "unknown command 'jump\\x1B[31m'"},
      {"x\x9b"
       "1 key a",
       "expected a time in milliseconds, found 'x\\x9B1'"},               // a lone C1 byte
      {"10 key \xc2\x9b", "'\\xC2\\x9B' has no code page 737 key"},       // U+009B, the C1 control in UTF-8
      {"10 up λ\x7f", "expected left, right or middle, found 'λ\\x7F'"},  // Greek kept, DEL escaped
      {"10 key " + sixty, "unknown key '" + sixty + "'"},
      {"10 key " + sixty + "b", "unknown key '" + sixty + "...'"},
      {"10 key " + std::string(59, 'a') + "\x01xyz", "unknown key '" + std::string(59, 'a') + "\\x01...'"},
      {"10 shot " + long16m + ".bmp",
       "expected shot FILE.ppm, FILE.raw or FILE.png, found '" + std::string(60, 'z') + "...'"},
      {"10 key \0"s, "a NUL byte is no key and no text, found '\\x00'"},
      {"10 key a\0"s, "a NUL byte is no key and no text, found 'a\\x00'"},
      {"10 type ab\0c d"s, "a NUL byte is no key and no text, found 'ab\\x00c d'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto r = ParseReplayScript(c.script);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
    EXPECT_EQ(std::get<ScriptError>(r).Message, c.message);
  }
}

// The recorder writes each key with KeyScriptText: what it writes reads back as the same key.
TEST(ReplayScript, EveryKeyTheDesktopTypesIsWrittenAsAKeyLineThatReadsBackTheSame) {
  using std::string_literals::operator""s;
  const struct {
    std::string characters;
    std::uint8_t place;
    std::string text;
  } named[] = {
      {"\x1b", 0, "esc"},    {" ", 0, "space"},        {"\0H"s, 0, "up"}, {"\0D"s, 0, "f10"},
      {"p", 0, "p"},         {"\xa7", 0, "π"},         {"\xe9", 0, "ώ"},  {";", 0, ";"},
      {";", 'q', ";@q"},     {":", 'q', ":@q"},        {"#", 0, "#"},     {"\x01", 0, "ctrl-a"},
      {"\x1a", 0, "ctrl-z"}, {"\x08", 0, "backspace"},
  };
  for (const auto& n : named)
    EXPECT_EQ(platform::script::KeyScriptText(n.characters, n.place), n.text) << n.text;
  // Every character the desktop can type: Ctrl with a letter (1 to 26), Esc, the code page's
  // characters from the space on but DEL, and an ASCII sign other than a letter at a letter's place.
  for (int c = 0; c < 256; ++c)
    for (std::uint8_t place : {std::uint8_t(0), std::uint8_t('q'), std::uint8_t('z')}) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      const bool typed =
          place == 0 ? (c >= 1 && c <= 27) || (c >= 32 && c != 127) : c > 32 && c < 127 && !letter;
      const std::string characters(1, char(c));
      const std::string text = platform::script::KeyScriptText(characters, place);
      EXPECT_EQ(!text.empty(), typed) << c << " at " << int(place);
      if (text.empty()) continue;
      const std::string line = "1 key " + text;
      EXPECT_EQ(Parse(line).Events, std::vector<ScriptEvent>{PlacedKey(1, characters, place)}) << line;
    }
  // No key line types these: a letter has no place, and neither has a key name.
  for (auto [characters, place] : {std::pair{"a"s, 'q'}, std::pair{"\xa7"s, 'p'}, std::pair{"\x1b"s, 'q'},
                                   std::pair{"\x1c"s, '\0'}, std::pair{"ab"s, '\0'}, std::pair{""s, '\0'}})
    EXPECT_EQ(platform::script::KeyScriptText(characters, std::uint8_t(place)), "") << characters;
}

TEST(ReplayProgram, MalformedScriptStopsBeforeTheGameStarts) {
  binora::testing::ScratchDir dir;
  auto r = binora::testing::RunReplay(dir.path(), "0 clock 09:30:00\n# fine so far\n100 key a\n50 key b\n");
  EXPECT_EQ(r.exitCode, 64);
  EXPECT_EQ(r.out, "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // With the newline count below, it pins the report to a single line.
  EXPECT_EQ(r.err.rfind("script.txt:4: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
