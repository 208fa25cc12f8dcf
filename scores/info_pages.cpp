// The instructions and information pages of the main menu.
#include "scores/info_pages.h"

#include <cstdlib>

namespace binora {

// TODO
void ShowInstructions() { std::abort(); }
// TODO
void ShowInformation() { std::abort(); }

}  // namespace binora
