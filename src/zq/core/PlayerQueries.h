#pragma once
// Player queries of the netplay library.

#include "GameCode.h"

namespace ksl {

// The number of local and of remote slots of the player list.
double zq_player_count_local(CInstance* self, CInstance* other);
double zq_player_count_remote(CInstance* self, CInstance* other);
// The name of the player in slot i; "" for an empty slot.
Value zq_player_get_alias(CInstance* self, CInstance* other, double slot);

}  // namespace ksl
