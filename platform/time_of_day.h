// The host's time of day, for the backends that run on the host's clock (the desktop, the
// browser); a backend on a virtual clock counts it from its start instead (VirtualTimeOfDay).
#pragma once

#include <cstdint>

namespace platform {

// Hundredths of a second since local midnight, by the host's clock and time zone.
std::uint32_t HostTimeOfDay();

}  // namespace platform
