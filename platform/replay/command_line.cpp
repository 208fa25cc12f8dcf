// The replay program's command line, read with getopt_long.
#include "platform/replay/command_line.h"

namespace platform::replay {

namespace {

enum : int {
  kWindow = kFirstLongOption,
  kShots,
  kLanguage,
  kVersion,
  kHelp,  // -h is the same, but a mistake about it names it as written
};

const option kOptions[] = {
    {"shots", required_argument, nullptr, kShots},       {"window", no_argument, nullptr, kWindow},
    {"language", required_argument, nullptr, kLanguage}, {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},         {nullptr, 0, nullptr, 0},
};

constexpr const char* kReplayHelp =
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
  for (int c; (c = getopt_long(args.count(), args.argv(), ":h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case kShots:
        if (!*optarg) return Mistake(program, "--shots needs a folder");
        result.shotFolder = optarg;
        break;
      case kWindow:
        result.window = true;
        break;
      case kLanguage:
        result.language = LanguageFromCode(optarg);
        if (!result.language) return LanguageMistake(program, optarg);
        break;
      case 'h':
      case kHelp:
        return CommandLineExit{0, kReplayHelp, "", ""};
      case kVersion:
        return VersionExit(program);
      default:
        return OptionMistake(program, c, args, kOptions);
    }
  }
  const int left = args.count() - optind;
  if (left == 0) return Mistake(program, "no SCRIPT given");
  if (left > 1) return Mistake(program, "one SCRIPT only, not " + std::to_string(left) + " arguments");
  result.script = args.text[std::size_t(optind)];
  return result;
}

}  // namespace platform::replay
