// A script line's input into the machine, for every backend that plays or records a script.
#pragma once

#include "platform/script/script.h"

namespace platform {

// A move, a button, keys, a break or a closed window into the machine, as the line says (a shot
// is the backend's own business and does nothing here).
void FeedInput(const script::ScriptEvent& e);

}  // namespace platform
