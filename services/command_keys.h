// The command keys: the letters a level and the yes/no questions answer to, from their own keys
// on the Greek layout too.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace binora::services {

// The command a key stands for: β π Π χ ν Ν ο Ο υ Υ read as b p P x n N o O y Y, the ';' typed in
// q's place (the Greek layout's) as q; every other key as its own character.
std::uint8_t CommandKey(platform::TypedKey key);

}  // namespace binora::services
