// The command lines of binora and binora-replay: what each option sets, the one-line refusals
// with exit code 64, --help and --version, and the built programs answering them.
#include "platform/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/desktop/command_line.h"
#include "platform/replay/command_line.h"
#include "tests/support/replay_harness.h"

namespace platform {
namespace {

using desktop::DesktopOptions;
using desktop::MaxScale;
using desktop::ParseDesktopCommandLine;
using desktop::ScalingFilter;
using replay::ParseReplayCommandLine;
using replay::ReplayOptions;

// argv as a program gets it: its name first.
struct Argv {
  // The program name goes in before any pointer is taken: the insert shifts the strings and may
  // reallocate them, so pointers collected earlier would go stale.
  explicit Argv(const char* program, std::vector<std::string> args) : text(std::move(args)) {
    text.insert(text.begin(), program);
    for (const std::string& t : text) pointers.push_back(t.c_str());
    // The closing null stands at argv[argc], as main receives it. argc() counts text rather than
    // pointers, so the null is not counted: one argument gives argc 2 and three pointers.
    pointers.push_back(nullptr);
  }
  int argc() const { return int(text.size()); }
  const char* const* argv() const { return pointers.data(); }
  std::vector<std::string> text;
  // These point into the strings of text, so text must stay unchanged after construction. A copied
  // Argv would still point at the strings of the one it was copied from.
  std::vector<const char*> pointers;
};

// The Argv ends with this call, so whatever the tests read from the result afterwards must not
// point into the arguments.
std::variant<DesktopOptions, CommandLineExit> Desktop(std::vector<std::string> args) {
  Argv a("binora", std::move(args));
  return ParseDesktopCommandLine(a.argc(), a.argv());
}

std::variant<ReplayOptions, CommandLineExit> Replay(std::vector<std::string> args) {
  Argv a("binora-replay", std::move(args));
  return ParseReplayCommandLine(a.argc(), a.argv());
}

// The brackets keep the argument borders visible in a failure trace: "--scale", "1" shows as
// [--scale][1], while "--scale=10" stays one [--scale=10]. An empty argument shows as [].
std::string Join(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += "[" + a + "]";
  return s;
}

// A refusal: exit code 64, nothing on standard output, one line on standard error that starts
// with the program's name and shows what was wrong.
void ExpectMistake(const CommandLineExit& exit, const std::string& program, const std::string& shows) {
  EXPECT_EQ(exit.Status, 64);
  EXPECT_EQ(exit.Out, "");
  EXPECT_EQ(exit.Err.rfind(program + ": ", 0), 0u) << exit.Err;
  EXPECT_EQ(std::count(exit.Err.begin(), exit.Err.end(), '\n'), 1) << exit.Err;
  EXPECT_EQ(exit.Err.back(), '\n');
  EXPECT_NE(exit.Err.find(shows), std::string::npos) << exit.Err;
}

TEST(DesktopCommandLine, EachOptionSetsItsChoiceAndTheLastOneWins) {
  struct Case {
    std::vector<std::string> args;
    std::optional<bool> fullscreen;
    std::optional<int> scale;
    std::optional<bool> aspect;
    std::optional<ScalingFilter> filter;
    bool pauseWhenAway;
    std::string record;
  };
  const Case cases[] = {
      {{}, {}, {}, {}, {}, true, ""},
      {{"--fullscreen"}, true, {}, {}, {}, true, ""},
      {{"--window"}, false, {}, {}, {}, true, ""},
      {{"--window", "--fullscreen"}, true, {}, {}, {}, true, ""},
      {{"--fullscreen", "--window"}, false, {}, {}, {}, true, ""},
      {{"--scale", "1"}, {}, 1, {}, {}, true, ""},
      {{"--scale=10"}, {}, 10, {}, {}, true, ""},
      {{"--aspect"}, {}, {}, true, {}, true, ""},
      {{"--aspect", "--no-aspect"}, {}, {}, false, {}, true, ""},
      {{"--filter", "nearest"}, {}, {}, {}, ScalingFilter::Nearest, true, ""},
      {{"--filter=sharp"}, {}, {}, {}, ScalingFilter::Sharp, true, ""},
      {{"--no-pause-when-away"}, {}, {}, {}, {}, false, ""},
      {{"--record", "game.txt"}, {}, {}, {}, {}, true, "game.txt"},
      {{"--record=-dash.txt"}, {}, {}, {}, {}, true, "-dash.txt"},
      {{"--window", "--scale", "2", "--no-aspect", "--filter", "nearest", "--no-pause-when-away", "--record",
        "r.txt"},
       false,
       2,
       false,
       ScalingFilter::Nearest,
       false,
       "r.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Join(c.args));
    auto parsed = Desktop(c.args);
    ASSERT_TRUE(std::holds_alternative<DesktopOptions>(parsed)) << std::get<CommandLineExit>(parsed).Err;
    const DesktopOptions& o = std::get<DesktopOptions>(parsed);
    EXPECT_EQ(o.Fullscreen, c.fullscreen);
    EXPECT_EQ(o.Scale, c.scale);
    EXPECT_EQ(o.Aspect, c.aspect);
    EXPECT_EQ(o.Filter, c.filter);
    EXPECT_EQ(o.PauseWhenAway, c.pauseWhenAway);
    EXPECT_EQ(o.RecordFile, c.record);
  }
}

TEST(DesktopCommandLine, AMistakeIsOneLineAndExitCode64) {
  // Each text is a fragment looked for anywhere in the line, so the wording around it may change.
  // The quotes in '0' tie the match to the rejected value instead of any other 0 in the message.
  // 99999999999 does not fit a 32-bit int and must be refused, not wrapped into range.
  const struct {
    std::vector<std::string> args;
    std::string shows;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=3"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--no"}, "ambiguous option --no"},  // --no-aspect or --no-pause-when-away
      {{"--help=yes"}, "--help takes no value"},
      {{"--scale"}, "--scale needs a value"},
      {{"--record"}, "--record needs a value"},
      {{"--record="}, "--record needs a file name"},
      {{"--error-box"}, "--error-box needs a value"},
      {{"--error-box="}, "--error-box needs a text"},
      {{"--filter"}, "--filter needs a value"},
      {{"--scale", "0"}, "'0'"},
      {{"--scale", "11"}, "'11'"},
      {{"--scale", "99999999999"}, "'99999999999'"},
      {{"--scale", "3x"}, "'3x'"},
      {{"--scale", "-2"}, "'-2'"},
      {{"--scale="}, "--scale takes a whole number"},
      {{"--filter", "linear"}, "'linear'"},
      {{"--filter", "Sharp"}, "'Sharp'"},
      {{"level5"}, "unexpected argument 'level5'"},
      {{"--window", "--", "--fullscreen"}, "unexpected argument '--fullscreen'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Join(c.args));
    auto parsed = Desktop(c.args);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
    ExpectMistake(std::get<CommandLineExit>(parsed), "binora", c.shows);
  }
}

TEST(DesktopCommandLine, HelpListsEveryOptionAndVersionNamesTheProgram) {
  for (const char* help : {"--help", "-h"}) {
    auto parsed = Desktop({"--fullscreen", help, "--bogus"});  // help ends the reading at once
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
    const CommandLineExit& exit = std::get<CommandLineExit>(parsed);
    EXPECT_EQ(exit.Status, 0);
    EXPECT_EQ(exit.Err, "");
    EXPECT_EQ(exit.Out.rfind("usage: binora ", 0), 0u) << exit.Out;
    for (const char* option : {"--fullscreen", "--window", "--scale N", "--aspect", "--no-aspect",
                               "--filter sharp|nearest", "--no-pause-when-away", "--record FILE",
                               "--language en|el", "--error-box TEXT", "--help", "--version"})
      EXPECT_NE(exit.Out.find(option), std::string::npos) << option << " is not in the help";
  }
  auto parsed = Desktop({"--version"});
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
  EXPECT_EQ(std::get<CommandLineExit>(parsed).Status, 0);
  EXPECT_EQ(std::get<CommandLineExit>(parsed).Out, "binora " BINORA_VERSION "\n");
}

TEST(DesktopCommandLine, ErrorBoxCarriesTheLaunchersTextAndStartsNoGame) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--error-box", "binora: cannot copy qx to /home/ana/.local/share/binora"},
        {"--fullscreen", "--error-box=binora: cannot copy qx to /home/ana/.local/share/binora", "stray"}}) {
    SCOPED_TRACE(Join(args));
    auto parsed = Desktop(args);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
    const CommandLineExit& exit = std::get<CommandLineExit>(parsed);
    EXPECT_EQ(exit.Status, 0);
    EXPECT_EQ(exit.Out + exit.Err, "");
    EXPECT_EQ(exit.ErrorBox, "binora: cannot copy qx to /home/ana/.local/share/binora");
  }
}

TEST(DesktopCommandLine, EachReadingStartsAfreshAndLeavesTheArgumentsAlone) {
  // getopt_long keeps its place between calls and reorders argv: a second reading must not
  // carry on from the first, and the caller's arguments stay in their order.
  Argv first("binora", {"stray", "--scale", "4"});
  const std::vector<std::string> before(first.pointers.begin(), first.pointers.end() - 1);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(ParseDesktopCommandLine(first.argc(), first.argv())));
  EXPECT_EQ(std::vector<std::string>(first.pointers.begin(), first.pointers.end() - 1), before);
  for (int i = 0; i < 2; ++i) {
    auto parsed = Desktop({"--scale", "4"});
    ASSERT_TRUE(std::holds_alternative<DesktopOptions>(parsed)) << std::get<CommandLineExit>(parsed).Err;
    EXPECT_EQ(std::get<DesktopOptions>(parsed).Scale, 4);
  }
}

TEST(ReplayCommandLine, OneScriptAndTheTwoOptions) {
  const struct {
    std::vector<std::string> args;
    std::string script;
  } good[] = {
      {{"game.txt"}, "game.txt"},
      {{"--", "-game.txt"}, "-game.txt"},
      {{"--", "--help"}, "--help"},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(Join(c.args));
    auto parsed = Replay(c.args);
    ASSERT_TRUE(std::holds_alternative<ReplayOptions>(parsed)) << std::get<CommandLineExit>(parsed).Err;
    EXPECT_EQ(std::get<ReplayOptions>(parsed).Script, c.script);
    EXPECT_FALSE(std::get<ReplayOptions>(parsed).Window);
  }
  auto watched = Replay({"--window", "game.txt", "--shots", "out"});
  ASSERT_TRUE(std::holds_alternative<ReplayOptions>(watched)) << std::get<CommandLineExit>(watched).Err;
  EXPECT_TRUE(std::get<ReplayOptions>(watched).Window);
  EXPECT_EQ(std::get<ReplayOptions>(watched).ShotFolder, "out");

  const struct {
    std::vector<std::string> args;
    std::string shows;
  } bad[] = {
      {{}, "no SCRIPT"},
      {{"a.txt", "b.txt"}, "one SCRIPT only"},
      {{"--fullscreen", "a.txt"}, "unknown option --fullscreen"},  // a desktop option
      {{"a.txt", "-q"}, "unknown option -q"},
      {{"--version=2", "a.txt"}, "--version takes no value"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(Join(c.args));
    auto parsed = Replay(c.args);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
    ExpectMistake(std::get<CommandLineExit>(parsed), "binora-replay", c.shows);
  }

  auto help = Replay({"game.txt", "--help"});
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(help));
  EXPECT_EQ(std::get<CommandLineExit>(help).Status, 0);
  EXPECT_EQ(std::get<CommandLineExit>(help).Out.rfind("usage: binora-replay [OPTION]... SCRIPT\n", 0), 0u);
  auto version = Replay({"--version"});
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(version));
  EXPECT_EQ(std::get<CommandLineExit>(version).Out, "binora-replay " BINORA_VERSION "\n");
}

TEST(BothCommandLines, LanguageTakesEnOrElAndTheLastOneWins) {
  const struct {
    std::vector<std::string> args;
    std::optional<Language> language;
  } good[] = {
      {{}, std::nullopt},
      {{"--language", "en"}, Language::English},
      {{"--language=el"}, Language::Greek},
      {{"--language", "en", "--language", "el"}, Language::Greek},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(Join(c.args));
    auto desktop = Desktop(c.args);
    ASSERT_TRUE(std::holds_alternative<DesktopOptions>(desktop)) << std::get<CommandLineExit>(desktop).Err;
    EXPECT_EQ(std::get<DesktopOptions>(desktop).Spoken, c.language);
    std::vector<std::string> withScript = c.args;
    withScript.push_back("game.txt");
    auto replay = Replay(withScript);
    ASSERT_TRUE(std::holds_alternative<ReplayOptions>(replay)) << std::get<CommandLineExit>(replay).Err;
    EXPECT_EQ(std::get<ReplayOptions>(replay).Spoken, c.language);
  }
  const struct {
    std::vector<std::string> args;
    std::string shows;
  } bad[] = {
      {{"--language"}, "--language needs a value"},
      {{"--language", "fr", "game.txt"}, "--language takes en or el, not 'fr'"},
      {{"--language=EN", "game.txt"}, "'EN'"},
      {{"--language=", "game.txt"}, "--language takes en or el, not ''"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(Join(c.args));
    auto desktop = Desktop(c.args);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(desktop));
    ExpectMistake(std::get<CommandLineExit>(desktop), "binora", c.shows);
    auto replay = Replay(c.args);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(replay));
    ExpectMistake(std::get<CommandLineExit>(replay), "binora-replay", c.shows);
  }
  auto help = Replay({"--help"});
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(help));
  EXPECT_NE(std::get<CommandLineExit>(help).Out.find("--language en|el"), std::string::npos);
}

// The exit question from the menu answered with one key. In English y is yes and n is no; in
// Greek n is yes and y answers nothing. binora-replay's --language wins over the script's own.
TEST(Programs, ReplaySpeaksTheLanguageOfItsOptionOverTheScripts) {
  const struct {
    std::vector<std::string> options;
    const char* setting;
    const char* key;
    int exitCode;  // 0: the exit confirmed; 124: the question still up, or gone, at the limit
  } cases[] = {
      {{}, "", "y", 124},
      {{}, "", "n", 0},
      {{}, "0 language en\n", "y", 0},
      {{}, "0 language en\n", "n", 124},
      {{"--language", "en"}, "0 language el\n", "y", 0},
      {{"--language", "el"}, "0 language en\n", "n", 0},
      {{"--language", "el"}, "0 language en\n", "y", 124},
  };
  binora::testing::ScratchDir dir;
  dir.CopyGameData();
  for (const auto& c : cases) {
    SCOPED_TRACE(Join(c.options) + c.setting + c.key);
    dir.Write("script.txt",
              std::string(c.setting) + "0 limit 16000\n12500 click 298 91\n13500 key " + c.key + "\n");
    std::vector<std::string> argv = {binora::testing::ReplayProgram().string()};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("script.txt");
    const auto run = binora::testing::RunCommand(dir.path(), argv);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.OutLines().back(), "Exiting from binora...");
    }
  }
}

// The built programs: their answers reach the right stream with the right exit code, and the game
// never starts (it would print "Loading Greeks..." first).
TEST(Programs, AnswerTheCommandLineBeforeTheGameStarts) {
  std::vector<std::string> programs = {binora::testing::ReplayProgram().string()};
#ifdef BINORA_DESKTOP_PROGRAM
  programs.push_back(BINORA_DESKTOP_PROGRAM);
#endif
  binora::testing::ScratchDir dir;
  for (const std::string& program : programs) {
    const std::string name = program.substr(program.rfind('/') + 1);
    SCOPED_TRACE(name);
    auto version = binora::testing::RunCommand(dir.path(), {program, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, name + " " BINORA_VERSION "\n");
    EXPECT_EQ(version.err, "");
    auto help = binora::testing::RunCommand(dir.path(), {program, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: " + name + " ", 0), 0u) << help.out;
    auto unknown = binora::testing::RunCommand(dir.path(), {program, "--no-such-option", "script.txt"});
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err.rfind(name + ": unknown option --no-such-option", 0), 0u) << unknown.err;
    EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
  }
}

#ifdef BINORA_DESKTOP_PROGRAM
// --record FILE that cannot be written is refused before the game starts and before any window
// (with no display the game would print "No mouse driver found." once it got that far), and
// opening it never waits: a FIFO without a reader is refused at once.
TEST(Programs, ARecordingThatIsNotARegularOrNewFileIsRefusedBeforeAnyWindowWithExitCode73) {
  namespace fs = std::filesystem;
  binora::testing::ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  dir.Write("victim", "keep me");
  fs::create_symlink(dir / "victim", dir / "link");
  const bool root = ::geteuid() == 0;
  const struct {
    std::string file, reason;
  } cases[] = {
      {"fifo", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {"folder", "not a regular file"},
      {"no/such/folder.txt", "No such file or directory"},
  };
  auto run = [&](const std::string& file) {
    // Bounded, so that a game that waits in open() fails here rather than hanging the tests.
    return binora::testing::RunCommand(
        dir.path(), {"/usr/bin/timeout", "60", "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                     "XDG_CONFIG_HOME=" + dir.path().string(), BINORA_DESKTOP_PROGRAM, "--record", file});
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto r = run(c.file);
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "binora: cannot write " + c.file + ": " + c.reason + "\n");
  }
  // The superuser follows no link at all, its own included, and the file behind stays as it was.
  if (root) {
    const auto r = run("link");
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_EQ(r.err, "binora: cannot write link: a link, which the superuser never follows\n");
    EXPECT_EQ(dir.Read("victim"), "keep me");
  }
}
#endif

}  // namespace
}  // namespace platform
