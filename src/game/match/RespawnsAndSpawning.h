#pragma once
// Respawns and spawning: the dead player's return and the spawning scripts.

#include "GameCode.h"

namespace ksl {

void manageRespawns(CInstance* self, CInstance* other);
// The Match's respawn countdown restarts at delay (120 when not above 0).
void reset_spawn_timer(CInstance* self, CInstance* other, double delay);

}  // namespace ksl
