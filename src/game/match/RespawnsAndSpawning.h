#pragma once
// Respawns and spawning: a dead player's fencer comes back just outside
// the view on the leader's side, on the nearest respawn point, armed; and
// the scripts that bring fencers and swords into the world.

#include "GameCode.h"

namespace ksl {

// Run as the Match, once per match frame outside sudden death and the
// tutorial: counts the spawn timer down and, when it runs out, brings
// back the missing fencers.
void manageRespawns(CInstance* self, CInstance* other);
// The Match's next spawn check comes after that many frames (120 when not
// above 0). 1, or 0 without a Match.
double reset_spawn_timer(CInstance* self, CInstance* other, double delay);
// A YellowPlayer (type 1) or an OrangePlayer (type 2) at (x, y); its id, or
// noone for another type.
double spawn_player(CInstance* self, CInstance* other, double x, double y, double type);
// The player's fencer at (x, y) with the spawn weapon, warping in.
void warp_in_player(CInstance* self, CInstance* other, double x, double y, double playerIndex);
// A falling sword; its facing is kept within -1 to 1.
double spawn_DroppedWeapon(CInstance* self, CInstance* other, double x, double y, double hspd, double vspd,
                           double facing);
// Run as the throwing fencer: its sword in flight at its sword's place,
// moved back one step when that lies in a wall. Noone for a thrower that
// is not player 1 or 2.
double spawn_FlyingWeapon(CInstance* self, CInstance* other, double hspd, double type);
// A landed sword, listed in the Match's pick-ups.
double spawn_PickupContainer(CInstance* self, CInstance* other, double x, double y, double facing);

}  // namespace ksl
