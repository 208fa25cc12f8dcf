// The desktop program's command line, read with getopt_long.
#include "platform/desktop/command_line.h"

#include <cstring>

namespace platform::desktop {

namespace {

enum : int {
  FullscreenOption = FirstLongOption,
  WindowOption,
  ScaleOption,
  AspectOption,
  NoAspectOption,
  FilterOption,
  NoPauseWhenAwayOption,
  RecordOption,
  ErrorBoxOption,
  LanguageOption,
  VersionOption,
  HelpOption,  // -h is the same, but a mistake about it names it as written
};

const option LongOptions[] = {
    {"fullscreen", no_argument, nullptr, FullscreenOption},
    {"window", no_argument, nullptr, WindowOption},
    {"scale", required_argument, nullptr, ScaleOption},
    {"aspect", no_argument, nullptr, AspectOption},
    {"no-aspect", no_argument, nullptr, NoAspectOption},
    {"filter", required_argument, nullptr, FilterOption},
    {"no-pause-when-away", no_argument, nullptr, NoPauseWhenAwayOption},
    {"record", required_argument, nullptr, RecordOption},
    {"language", required_argument, nullptr, LanguageOption},
    {"error-box", required_argument, nullptr, ErrorBoxOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

constexpr const char* ProgramName = "binora";

constexpr const char* DesktopHelp =
    "usage: binora [OPTION]...\n"
    "Binora 2, the Greek memory game of finding pairs of pictures, in a window.\n"
    "\n"
    "  --fullscreen            start on the full screen\n"
    "  --window                start in a window\n"
    "  --scale N               a window N times the picture's size (1 to 10)\n"
    "  --aspect                show the picture 4:3, 1.2 times taller than wide\n"
    "  --no-aspect             show every pixel square\n"
    "  --filter sharp|nearest  how the picture is scaled: evenly sized pixels with smoothed\n"
    "                          edges (sharp), or every pixel copied whole (nearest)\n"
    "  --no-pause-when-away    keep the game running while the window is minimised or\n"
    "                          not in focus\n"
    "  --record FILE           write the game played into FILE, as a replay script\n"
    "  --language en|el        the game in English (en) or in Greek (el, the default)\n"
    "  --error-box TEXT        show TEXT in an error message box and exit (the\n"
    "                          launcher's way to tell a player its own failures)\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "Alt+Enter switches between the window and the full screen, Alt+A the 4:3 aspect.\n";

// The value of an option that takes one, into the options; the exit when it is a mistake.
std::optional<CommandLineExit> TakeValue(int c, const char* value, DesktopOptions& result) {
  switch (c) {
    case ScaleOption:
      result.Scale = WholeNumber(value, 1, MaxScale);
      if (!result.Scale)
        return Mistake(ProgramName, "--scale takes a whole number from 1 to " + std::to_string(MaxScale) +
                                        ", not '" + value + "'");
      break;
    case FilterOption:
      if (std::strcmp(value, "sharp") == 0)
        result.Filter = ScalingFilter::Sharp;
      else if (std::strcmp(value, "nearest") == 0)
        result.Filter = ScalingFilter::Nearest;
      else
        return Mistake(ProgramName, std::string("--filter takes sharp or nearest, not '") + value + "'");
      break;
    case RecordOption:
      if (!*value) return Mistake(ProgramName, "--record needs a file name");
      result.RecordFile = value;
      break;
    case LanguageOption:
      result.Spoken = LanguageFromCode(value);
      if (!result.Spoken) return LanguageMistake(ProgramName, value);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// One option read by getopt_long, into the options; the exit when it ends the program.
std::optional<CommandLineExit> TakeOption(int c, Arguments& args, DesktopOptions& result) {
  switch (c) {
    case FullscreenOption:
    case WindowOption:
      result.Fullscreen = c == FullscreenOption;
      return std::nullopt;
    case AspectOption:
    case NoAspectOption:
      result.Aspect = c == AspectOption;
      return std::nullopt;
    case NoPauseWhenAwayOption:
      result.PauseWhenAway = false;
      return std::nullopt;
    case ScaleOption:
    case FilterOption:
    case RecordOption:
    case LanguageOption:
      return TakeValue(c, optarg, result);
    case ErrorBoxOption:
      if (!*optarg) return Mistake(ProgramName, "--error-box needs a text");
      return CommandLineExit{0, "", "", optarg};
    case 'h':
    case HelpOption:
      return CommandLineExit{0, DesktopHelp, "", ""};
    case VersionOption:
      return VersionExit(ProgramName);
    default:
      return OptionMistake(ProgramName, c, args, LongOptions);
  }
}

}  // namespace

std::variant<DesktopOptions, CommandLineExit> ParseDesktopCommandLine(int argc, const char* const* argv) {
  Arguments args(argc, argv);
  DesktopOptions result;
  for (int c; (c = getopt_long(args.Count(), args.Argv(), ":h", LongOptions, nullptr)) != -1;)
    if (std::optional<CommandLineExit> exit = TakeOption(c, args, result)) return *exit;
  if (optind < args.Count())
    return Mistake(ProgramName, "unexpected argument '" + args.Text[std::size_t(optind)] + "'");
  return result;
}

}  // namespace platform::desktop
