#pragma once
// Player queries of the netplay library.

#include "GameCode.h"

namespace ksl {

// The number of local and of remote slots of the player list.
double zq_player_count_local(CInstance* self, CInstance* other);
double zq_player_count_remote(CInstance* self, CInstance* other);

}  // namespace ksl
