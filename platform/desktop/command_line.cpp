// The desktop program's command line, read with getopt_long.
#include "platform/desktop/command_line.h"

#include <cstring>

namespace platform::desktop {

namespace {

enum : int {
  kFullscreen = kFirstLongOption,
  kWindow,
  kScale,
  kAspect,
  kNoAspect,
  kFilter,
  kNoPauseWhenAway,
  kRecord,
  kErrorBox,
  kLanguage,
  kVersion,
  kHelp,  // -h is the same, but a mistake about it names it as written
};

const option kOptions[] = {
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"window", no_argument, nullptr, kWindow},
    {"scale", required_argument, nullptr, kScale},
    {"aspect", no_argument, nullptr, kAspect},
    {"no-aspect", no_argument, nullptr, kNoAspect},
    {"filter", required_argument, nullptr, kFilter},
    {"no-pause-when-away", no_argument, nullptr, kNoPauseWhenAway},
    {"record", required_argument, nullptr, kRecord},
    {"language", required_argument, nullptr, kLanguage},
    {"error-box", required_argument, nullptr, kErrorBox},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

constexpr const char* kProgram = "binora";

constexpr const char* kDesktopHelp =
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
    case kScale:
      result.scale = WholeNumber(value, 1, kMaxScale);
      if (!result.scale)
        return Mistake(kProgram, "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) +
                                     ", not '" + value + "'");
      break;
    case kFilter:
      if (std::strcmp(value, "sharp") == 0)
        result.filter = ScalingFilter::Sharp;
      else if (std::strcmp(value, "nearest") == 0)
        result.filter = ScalingFilter::Nearest;
      else
        return Mistake(kProgram, std::string("--filter takes sharp or nearest, not '") + value + "'");
      break;
    case kRecord:
      if (!*value) return Mistake(kProgram, "--record needs a file name");
      result.recordFile = value;
      break;
    case kLanguage:
      result.language = LanguageFromCode(value);
      if (!result.language) return LanguageMistake(kProgram, value);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// One option read by getopt_long, into the options; the exit when it ends the program.
std::optional<CommandLineExit> TakeOption(int c, Arguments& args, DesktopOptions& result) {
  switch (c) {
    case kFullscreen:
    case kWindow:
      result.fullscreen = c == kFullscreen;
      return std::nullopt;
    case kAspect:
    case kNoAspect:
      result.aspect = c == kAspect;
      return std::nullopt;
    case kNoPauseWhenAway:
      result.pauseWhenAway = false;
      return std::nullopt;
    case kScale:
    case kFilter:
    case kRecord:
    case kLanguage:
      return TakeValue(c, optarg, result);
    case kErrorBox:
      if (!*optarg) return Mistake(kProgram, "--error-box needs a text");
      return CommandLineExit{0, "", "", optarg};
    case 'h':
    case kHelp:
      return CommandLineExit{0, kDesktopHelp, "", ""};
    case kVersion:
      return VersionExit(kProgram);
    default:
      return OptionMistake(kProgram, c, args, kOptions);
  }
}

}  // namespace

std::variant<DesktopOptions, CommandLineExit> ParseDesktopCommandLine(int argc, const char* const* argv) {
  Arguments args(argc, argv);
  DesktopOptions result;
  for (int c; (c = getopt_long(args.count(), args.argv(), ":h", kOptions, nullptr)) != -1;)
    if (std::optional<CommandLineExit> exit = TakeOption(c, args, result)) return *exit;
  if (optind < args.count())
    return Mistake(kProgram, "unexpected argument '" + args.text[std::size_t(optind)] + "'");
  return result;
}

}  // namespace platform::desktop
