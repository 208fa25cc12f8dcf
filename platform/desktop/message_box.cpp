// The desktop's message box for failures a player without a terminal would not see.
#include "platform/desktop/message_box.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/cp737.h"
#include "platform/exit_codes.h"

namespace platform::desktop {

bool ErrorsReachATerminal() { return isatty(STDERR_FILENO) == 1; }

std::string MessageBoxText(const std::vector<std::string>& cp737Lines) {
  std::string text;
  for (std::size_t i = 0; i < cp737Lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += cp737::ToUtf8(cp737Lines[i]);
  }
  return text;
}

namespace {

bool Says(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

struct Advice {
  const char* Greek;
  const char* English;
};

// What to do, by the way out: a data file missing or damaged (the launcher puts back every file
// but the player's own table), the table itself, the disk, the memory, another game.
std::optional<Advice> AdviceFor(const std::vector<std::string>& lines, int exitCode) {
  const bool score = Says(lines, "Error loading score file") || Says(lines, "the score file");
  if (score && (exitCode == exits::Normal || exitCode == exits::UnreadableFile))
    return Advice{
        "Ο πίνακας βαθμολογίας (score) λείπει ή είναι κατεστραμμένος: μετονομάστε ή σβήστε τον "
        "κατεστραμμένο και ξεκινήστε ξανά το binora, που φέρνει τον αρχικό πίνακα.",
        "The high-score table (score) is missing or damaged: rename or delete a damaged one and "
        "start binora again, which brings the table the game comes with."};
  if (exitCode == exits::Normal || exitCode == exits::UnreadableFile)
    return Advice{"Ξεκινήστε ξανά το binora από το μενού: ξαναφέρνει τα αρχεία του παιχνιδιού.",
                  "Start binora again from the menu: it puts the game's data files back."};
  if (exitCode == exits::OutOfMemory)
    return Advice{"Δεν έφτασε η μνήμη: κλείστε άλλα προγράμματα και ξεκινήστε ξανά το binora.",
                  "Memory ran out: close other programs and start binora again."};
  if (exitCode == exits::CannotWriteScores)
    return Advice{"Ένα άλλο παιχνίδι γράφει τον πίνακα βαθμολογίας: κλείστε το και ξαναπαίξτε.",
                  "Another game is writing the high scores: close it and play again."};
  if (exitCode == ENOSPC || exitCode == EDQUOT)
    return Advice{"Ο δίσκος είναι γεμάτος: ελευθερώστε χώρο και ξαναπαίξτε. Ο πίνακας έμεινε όπως ήταν.",
                  "The disk is full: free disk space and play again. The table was left as it was."};
  if (score)
    return Advice{
        "Ελέγξτε ότι ο φάκελος και το αρχείο score σας ανήκουν και μπορούν να γραφτούν. Ο "
        "πίνακας έμεινε όπως ήταν.",
        "Check that the folder and its file score are yours and writable. The table was left as "
        "it was."};
  return std::nullopt;
}

}  // namespace

std::string ErrorBoxText(const std::vector<std::string>& cp737Lines, int exitCode,
                         const std::string& folder) {
  std::string text = MessageBoxText(cp737Lines);
  const std::optional<Advice> advice = AdviceFor(cp737Lines, exitCode);
  if (!advice) return text;
  text += "\n\nΦάκελος / Folder: " + folder + "\n\n";
  text += std::string(advice->Greek) + "\n\n" + advice->English;
  return text;
}

std::string CurrentFolder() {
  std::string folder(4096, '\0');
  if (!::getcwd(folder.data(), folder.size())) return ".";
  folder.resize(folder.find('\0'));
  return folder;
}

bool ShowErrorBox(const std::string& utf8Text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Binora 2", utf8Text.c_str(), nullptr) == 0;
}

}  // namespace platform::desktop
