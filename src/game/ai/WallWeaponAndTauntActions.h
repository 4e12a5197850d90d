#pragma once
// The actions for walls, the sword on the ground and the show: one step of
// each.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Hops about in a crouch.
void BunnyHopTaunt(const ActionStep& s);
// Climbs a wall the fencer runs up or hangs on.
void ClimbWall(const ActionStep& s);
// Runs to the nearest sword it can reach and crouches to pick it up.
void FindWeapon(const ActionStep& s);
// Lets go of a wall.
void GetOffWall(const ActionStep& s);

}  // namespace ksl::ai
