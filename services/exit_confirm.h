// The exit question: ends the program on yes, restores the screen on no.
#pragma once

namespace binora::services {

// Returns only when the player declined; leaves LastKey = space and the screen as before.
void ConfirmExit();

}  // namespace binora::services
