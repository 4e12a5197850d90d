#pragma once
// Hosting, joining, starting and resetting the netplay library's session.

#include "GameCode.h"

namespace ksl {

// Resets the whole library: players, lobby, network, hub and replay.
void zq_reset(CInstance* self, CInstance* other);

}  // namespace ksl
