// Every exit code of binora, binora-replay and the launcher, in one table. The README and both
// manual pages carry the same table (tests/hardening/exit_codes_test.cpp checks them against
// ExitCodeTable, and runs each way out).
#pragma once

#include <array>
#include <string_view>

namespace platform::exits {

// Every normal way out (Esc in the menu, the exit confirmed, the window closed), and a data file
// that is missing or damaged in a way the game tells by its name: "Error loading NAME file" (a
// "score" of more than ten entries among them), "The file gr.fnt does not exist;".
constexpr int Normal = 0;
// No mouse driver: the game found no display or no input ("No mouse driver found.").
constexpr int NoMouse = 1;
// A data file that is there but cannot be read in full (a palette shorter than 768 bytes, a font
// that ends inside a glyph, a file over its bound), and the launcher's folder that cannot be made.
constexpr int UnreadableFile = 2;
// Memory ran out ("binora: out of memory").
constexpr int OutOfMemory = 3;
// A read or write of "score" failed: the exit code is the error number (errno) of the failure,
// from 1 to 255, such as 5 for an I/O error or 28 for a full disk. "score" is left as it was.
constexpr int ScoreErrorFirst = 1, ScoreErrorLast = 255;
// A mistake on the command line, or a malformed replay script: the game never started.
constexpr int Usage = 64;
// The replay script cannot be read, is not a regular file or is larger than 16 MiB.
constexpr int NoInput = 66;
// binora-replay --window, and no window can be opened: the game never started.
constexpr int Unavailable = 69;
// The file of --record cannot be written, or is not a regular or a new file: refused before the
// window opens.
constexpr int CannotCreate = 73;
// Another game held the high scores' lock for ten seconds: this result is not kept, and "score"
// is left as it was.
constexpr int CannotWriteScores = 75;
// The replay's time limit was reached.
constexpr int TimeLimit = 124;
// A break: Ctrl-C in the terminal, Ctrl-Break, a replay's `break`.
constexpr int Break = 255;

// The codes as the documents give them, each with its meaning; the error numbers of "score" are
// the one row that is no single code.
struct ExitCode {
  int Code;
  std::string_view Meaning;
};
constexpr std::array<ExitCode, 11> ExitCodeTable = {{
    {Normal, "a normal way out; a missing or damaged data file (\"Error loading NAME file\")"},
    {NoMouse, "no mouse: no display or no input"},
    {UnreadableFile, "a data file that cannot be read in full; the launcher's folder cannot be made"},
    {OutOfMemory, "out of memory"},
    {Usage, "a mistake on the command line, a malformed replay script"},
    {NoInput, "the replay script cannot be read"},
    {Unavailable, "binora-replay --window, and no window can be opened"},
    {CannotCreate, "the file of --record cannot be written"},
    {CannotWriteScores, "another game held the high scores for ten seconds"},
    {TimeLimit, "the replay's time limit"},
    {Break, "a break"},
}};

}  // namespace platform::exits
