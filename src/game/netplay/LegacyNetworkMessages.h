#pragma once
// Legacy network messages of the older networked match exchange.

#include "GameCode.h"

namespace ksl {

// Called at the start of every match frame; it has no effect.
void SteamUpdateMatch(CInstance* self, CInstance* other);
// The netplay library's input delay in frames.
double getNetworkFrameDelay(CInstance* self, CInstance* other);

}  // namespace ksl
