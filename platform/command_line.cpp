// The two programs' command lines, read with getopt_long.
#include "platform/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#ifndef BINORA_VERSION
#error "BINORA_VERSION names the version the programs report"
#endif

namespace platform {
namespace {

// Long options without a short form are told apart by codes above any character.
enum : int {
  kFullscreen = 256,
  kWindow,
  kScale,
  kAspect,
  kNoAspect,
  kFilter,
  kNoPauseWhenAway,
  kRecord,
  kErrorBox,
  kShots,
  kLanguage,
  kVersion,
  kHelp,  // -h is the same, but a mistake about it names it as written
};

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

// getopt_long works on a writable argv and keeps its place in globals: each reading starts it
// afresh on a copy, so the caller's arguments stay as they were.
struct Arguments {
  explicit Arguments(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) text.emplace_back(argv[i]);
    for (std::string& t : text) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    optind = 0;  // glibc: start a fresh scan
    opterr = 0;  // the mistakes are reported here, in one line
  }
  int count() const { return int(text.size()); }
  char** argv() { return pointers.data(); }

  std::vector<std::string> text;
  std::vector<char*> pointers;
};

CommandLineExit Mistake(const char* program, const std::string& what) {
  return {kExitUsage, "",
          std::string(program) + ": " + what + " (" + program + " --help lists the options)\n", ""};
}

// The option a mistake is about, as the player wrote it (without a value given with '='):
// getopt_long leaves a short option's character in optopt, a known long option's code, or 0 for
// an unknown or ambiguous long option, which is then the argument it has just passed.
std::string Offending(Arguments& args, const option* options) {
  if (optopt > 0 && optopt < 256) return std::string("-") + char(optopt);
  for (const option* o = options; o->name; ++o)
    if (o->val == optopt && optopt != 0) return std::string("--") + o->name;
  std::string arg = optind > 0 && optind <= args.count() ? args.text[std::size_t(optind - 1)] : "";
  return arg.substr(0, arg.find('='));
}

// What getopt_long's '?' and ':' mean: an unknown option, a value missing, or one not wanted.
// --language with a code the game does not speak; both programs say it alike.
CommandLineExit LanguageMistake(const char* program, const char* code) {
  return Mistake(program, std::string("--language takes en or el, not '") + code + "'");
}

CommandLineExit OptionMistake(const char* program, int result, Arguments& args, const option* options) {
  const std::string name = Offending(args, options);
  if (result == ':') return Mistake(program, "option " + name + " needs a value");
  for (const option* o = options; o->name; ++o)
    if (optopt != 0 && o->val == optopt && o->has_arg == no_argument)
      return Mistake(program, "option " + name + " takes no value");
  int matches = 0;
  for (const option* o = options; o->name; ++o)
    matches += name.size() > 2 && std::string_view("--" + std::string(o->name)).starts_with(name);
  return Mistake(program, (matches > 1 ? "ambiguous option " : "unknown option ") + name);
}

std::optional<int> WholeNumber(const char* text, int low, int high) {
  int value = 0;
  if (!*text) return std::nullopt;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    value = value * 10 + (*c - '0');
    if (value > high) return std::nullopt;
  }
  if (value < low) return std::nullopt;
  return value;
}

}  // namespace

std::variant<DesktopOptions, CommandLineExit> ParseDesktopCommandLine(int argc, const char* const* argv) {
  static const option options[] = {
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
  constexpr const char* program = "binora";
  Arguments args(argc, argv);
  DesktopOptions result;
  for (int c; (c = getopt_long(args.count(), args.argv(), ":h", options, nullptr)) != -1;) {
    switch (c) {
      case kFullscreen:
        result.fullscreen = true;
        break;
      case kWindow:
        result.fullscreen = false;
        break;
      case kScale:
        result.scale = WholeNumber(optarg, 1, kMaxScale);
        if (!result.scale)
          return Mistake(program, "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) +
                                      ", not '" + optarg + "'");
        break;
      case kAspect:
        result.aspect = true;
        break;
      case kNoAspect:
        result.aspect = false;
        break;
      case kFilter:
        if (std::strcmp(optarg, "sharp") == 0)
          result.filter = ScalingFilter::Sharp;
        else if (std::strcmp(optarg, "nearest") == 0)
          result.filter = ScalingFilter::Nearest;
        else
          return Mistake(program, std::string("--filter takes sharp or nearest, not '") + optarg + "'");
        break;
      case kNoPauseWhenAway:
        result.pauseWhenAway = false;
        break;
      case kRecord:
        if (!*optarg) return Mistake(program, "--record needs a file name");
        result.recordFile = optarg;
        break;
      case kLanguage:
        result.language = LanguageFromCode(optarg);
        if (!result.language) return LanguageMistake(program, optarg);
        break;
      case kErrorBox:
        if (!*optarg) return Mistake(program, "--error-box needs a text");
        return CommandLineExit{0, "", "", optarg};
      case 'h':
      case kHelp:
        return CommandLineExit{0, kDesktopHelp, "", ""};
      case kVersion:
        return CommandLineExit{0, std::string(program) + " " BINORA_VERSION "\n", "", ""};
      default:
        return OptionMistake(program, c, args, options);
    }
  }
  if (optind < args.count())
    return Mistake(program, "unexpected argument '" + args.text[std::size_t(optind)] + "'");
  return result;
}

std::variant<ReplayOptions, CommandLineExit> ParseReplayCommandLine(int argc, const char* const* argv) {
  static const option options[] = {
      {"shots", required_argument, nullptr, kShots},       {"window", no_argument, nullptr, kWindow},
      {"language", required_argument, nullptr, kLanguage}, {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},         {nullptr, 0, nullptr, 0},
  };
  constexpr const char* program = "binora-replay";
  Arguments args(argc, argv);
  ReplayOptions result;
  for (int c; (c = getopt_long(args.count(), args.argv(), ":h", options, nullptr)) != -1;) {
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
        return CommandLineExit{0, std::string(program) + " " BINORA_VERSION "\n", "", ""};
      default:
        return OptionMistake(program, c, args, options);
    }
  }
  const int left = args.count() - optind;
  if (left == 0) return Mistake(program, "no SCRIPT given");
  if (left > 1) return Mistake(program, "one SCRIPT only, not " + std::to_string(left) + " arguments");
  result.script = args.text[std::size_t(optind)];
  return result;
}

int Finish(const CommandLineExit& exit) {
  std::fputs(exit.out.c_str(), stdout);
  std::fputs(exit.err.c_str(), stderr);
  return exit.status;
}

}  // namespace platform
