// The command keys of the Greek layout, which gives Greek letters where the Latin layout gives
// the command letters.
#include "services/command_keys.h"

#include <array>

#include "platform/cp737.h"

namespace binora {

namespace {

struct GreekCommand {
  std::uint8_t Greek;  // code page 737
  std::uint8_t Command;
};

constexpr std::uint8_t Cp737(char32_t letter) {
  return static_cast<std::uint8_t>(platform::cp737::FromUnicode(letter));
}

// y and Y answer yes in English; υ is in y's place on the Greek layout.
constexpr std::array<GreekCommand, 10> GreekCommands = {{
    {Cp737(U'β'), 'b'},
    {Cp737(U'π'), 'p'},
    {Cp737(U'Π'), 'P'},
    {Cp737(U'χ'), 'x'},
    {Cp737(U'ν'), 'n'},
    {Cp737(U'Ν'), 'N'},
    {Cp737(U'ο'), 'o'},
    {Cp737(U'Ο'), 'O'},
    {Cp737(U'υ'), 'y'},
    {Cp737(U'Υ'), 'Y'},
}};

}  // namespace

std::uint8_t CommandKey(platform::TypedKey key) {
  for (const GreekCommand& g : GreekCommands)
    if (key.Character == g.Greek) return g.Command;
  // The ';' key of a Latin layout has no place and stays a ';'.
  if (key.Character == ';' && key.Place == 'q') return 'q';
  return key.Character;
}

}  // namespace binora
