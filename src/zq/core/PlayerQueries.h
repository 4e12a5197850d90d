#pragma once
// Player queries of the netplay library.

#include "GameCode.h"

namespace ksl {

// The number of remote players connected.
double zq_player_count_remote(CInstance* self, CInstance* other);

}  // namespace ksl
