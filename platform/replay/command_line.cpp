// The replay program's command line, read with getopt_long.
#include "platform/replay/command_line.h"

namespace platform::replay {

namespace {

enum : int {
  WindowOption = FirstLongOption,
  ShotsOption,
  LanguageOption,
  VersionOption,
  HelpOption,  // -h is the same, but a mistake about it names it as written
};

const option LongOptions[] = {
    {"shots", required_argument, nullptr, ShotsOption},       {"window", no_argument, nullptr, WindowOption},
    {"language", required_argument, nullptr, LanguageOption}, {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},         {nullptr, 0, nullptr, 0},
};

constexpr const char* ReplayHelp =
    "usage: binora-replay [OPTION]... SCRIPT\n"
    "Plays Binora 2 from start to exit without a window, on a virtual clock, driven by the\n"
    "timed input of SCRIPT; its shots are written into the current directory.\n"
    "\n"
    "      --shots DIR        write the shots into DIR instead\n"
    "      --window           play it in a window at real speed: Space pauses,\n"
    "                         + runs faster, - slower, 1 at real speed; the same\n"
    "                         shots, files and exit status\n"
    "      --language en|el   the game in English or Greek, whatever SCRIPT says\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Exit status: the game's own; 64 for a bad command line or a malformed script, 66 for a\n"
    "script that cannot be read, 124 when the script's time limit is reached.\n";

}  // namespace

std::variant<ReplayOptions, CommandLineExit> ParseReplayCommandLine(int argc, const char* const* argv) {
  constexpr const char* program = "binora-replay";
  Arguments args(argc, argv);
  ReplayOptions result;
  for (int c; (c = getopt_long(args.Count(), args.Argv(), ":h", LongOptions, nullptr)) != -1;) {
    switch (c) {
      case ShotsOption:
        if (!*optarg) return Mistake(program, "--shots needs a folder");
        result.ShotFolder = optarg;
        break;
      case WindowOption:
        result.Window = true;
        break;
      case LanguageOption:
        result.Spoken = LanguageFromCode(optarg);
        if (!result.Spoken) return LanguageMistake(program, optarg);
        break;
      case 'h':
      case HelpOption:
        return CommandLineExit{0, ReplayHelp, "", ""};
      case VersionOption:
        return VersionExit(program);
      default:
        return OptionMistake(program, c, args, LongOptions);
    }
  }
  const int left = args.Count() - optind;
  if (left == 0) return Mistake(program, "no SCRIPT given");
  if (left > 1) return Mistake(program, "one SCRIPT only, not " + std::to_string(left) + " arguments");
  result.Script = args.Text[std::size_t(optind)];
  return result;
}

}  // namespace platform::replay
