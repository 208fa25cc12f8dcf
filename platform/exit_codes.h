// Every exit code of binora and binora-replay, in one table. The README and both manual pages
// carry the same table, and tests/exit_codes runs each way out against it.
#pragma once

namespace platform::exits {

// Every normal way out (Esc in the menu, the exit confirmed, the window closed), and a data file
// that is missing ("Error loading NAME file", "The file gr.fnt does not exist;").
constexpr int Normal = 0;
// No mouse driver: the game found no display or no input ("No mouse driver found.").
constexpr int NoMouse = 1;
// A data file that is there but cannot be read in full or is damaged: a short palette, a picture
// or font that decodes to nothing, a file over its bound, a read error.
constexpr int UnreadableFile = 2;
// Memory ran out ("binora: out of memory").
constexpr int OutOfMemory = 3;
// A mistake on the command line, or a malformed replay script: the game never started.
constexpr int Usage = 64;
// The replay script cannot be read, is not a regular file or is larger than 16 MiB.
constexpr int NoInput = 66;
// The file of --record cannot be written: refused before the game starts.
constexpr int CannotCreate = 73;
// Another game held the high scores' lock for ten seconds: this result is not kept, and "score"
// is left as it was.
constexpr int CannotWriteScores = 75;
// The replay's time limit was reached.
constexpr int TimeLimit = 124;
// A break: Ctrl-C in the terminal, Ctrl-Break.
constexpr int Break = 255;

}  // namespace platform::exits
