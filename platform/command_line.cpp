// What the two programs' command lines share, read with getopt_long.
#include "platform/command_line.h"

#include <cstdio>
#include <string_view>

#ifndef BINORA_VERSION
#error "BINORA_VERSION names the version the programs report"
#endif

namespace platform {

namespace {

// The option a mistake is about, as the player wrote it (without a value given with '='):
// getopt_long leaves a short option's character in optopt, a known long option's code, or 0 for
// an unknown or ambiguous long option, which is then the argument it has just passed.
std::string Offending(Arguments& args, const option* options) {
  if (optopt > 0 && optopt < FirstLongOption) return std::string("-") + char(optopt);
  for (const option* o = options; o->name; ++o)
    if (o->val == optopt && optopt != 0) return std::string("--") + o->name;
  std::string arg = optind > 0 && optind <= args.Count() ? args.Text[std::size_t(optind - 1)] : "";
  return arg.substr(0, arg.find('='));
}

}  // namespace

Arguments::Arguments(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) Text.emplace_back(argv[i]);
  for (std::string& t : Text) Pointers.push_back(t.data());
  Pointers.push_back(nullptr);
  optind = 0;  // glibc: start a fresh scan
  opterr = 0;  // the mistakes are reported here, in one line
}

CommandLineExit Mistake(const char* program, const std::string& what) {
  return {ExitUsage, "", std::string(program) + ": " + what + " (" + program + " --help lists the options)\n",
          ""};
}

CommandLineExit LanguageMistake(const char* program, const char* code) {
  return Mistake(program, std::string("--language takes en or el, not '") + code + "'");
}

// What getopt_long's '?' and ':' mean: an unknown option, a value missing, or one not wanted.
CommandLineExit OptionMistake(const char* program, int result, Arguments& args, const option* options) {
  const std::string name = Offending(args, options);
  // A missing value comes back as ':' instead of '?' only because the option string passed to
  // getopt_long begins with a colon.
  if (result == ':') return Mistake(program, "option " + name + " needs a value");
  // A known option that takes no value can only fail by being given one, as in "--window=1". The
  // test for 0 keeps unknown and ambiguous names out of this case.
  for (const option* o = options; o->name; ++o)
    if (optopt != 0 && o->val == optopt && o->has_arg == no_argument)
      return Mistake(program, "option " + name + " takes no value");
  // Counts the long options that begin with what was typed: "--no" fits --no-aspect and
  // --no-pause-when-away, so it is ambiguous, while "--foo" fits none. The length test keeps a
  // bare "--" from matching every name.
  int matches = 0;
  for (const option* o = options; o->name; ++o)
    matches += name.size() > 2 && std::string_view("--" + std::string(o->name)).starts_with(name);
  return Mistake(program, (matches > 1 ? "ambiguous option " : "unknown option ") + name);
}

CommandLineExit VersionExit(const char* program) {
  return CommandLineExit{0, std::string(program) + " " BINORA_VERSION "\n", "", ""};
}

// Accepts digits only, so an empty text, a sign or a space gives nullopt; leading zeros pass, and
// "007" is 7.
std::optional<int> WholeNumber(const char* text, int low, int high) {
  int value = 0;
  if (!*text) return std::nullopt;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    value = value * 10 + (*c - '0');
    // Checking after each digit stops a long number before it can overflow, provided high is well
    // below the largest int. With high 10, "12" goes 1, 12 and is refused. The lower bound has to
    // wait for the last digit, as early digits may still be below it.
    if (value > high) return std::nullopt;
  }
  if (value < low) return std::nullopt;
  return value;
}

int Finish(const CommandLineExit& exit) {
  std::fputs(exit.Out.c_str(), stdout);
  std::fputs(exit.Err.c_str(), stderr);
  return exit.Status;
}

}  // namespace platform
