#pragma once
// Respawns and spawning: the dead player's return and the spawning scripts.

#include "GameCode.h"

namespace ksl {

void manageRespawns(CInstance* self, CInstance* other);
// The Match's respawn countdown restarts at delay (120 when not above 0).
void reset_spawn_timer(CInstance* self, CInstance* other, double delay);
// A YellowPlayer (type 1) or an OrangePlayer (type 2) at (x, y); its id, or
// noone for another type.
double spawn_player(CInstance* self, CInstance* other, double x, double y, double type);
// The player's fencer at (x, y) with the spawn weapon, warping in.
void warp_in_player(CInstance* self, CInstance* other, double x, double y, double playerIndex);

}  // namespace ksl
