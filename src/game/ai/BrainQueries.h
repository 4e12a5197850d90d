#pragma once
// The brain's questions about the two fencers, the swords and the stage.

#include "GameCode.h"

namespace ksl {

// b holds the right of way and a stands ahead of b on b's way to its goal.
bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b);
// A log lies between the two: one inside and the other on top, or only one
// of them on top.
bool menSeparatedByLog(CInstance* self, CInstance* other, double a, double b);
// The fencer moves toward its own goal (player 1 right, player 2 left).
bool manRunningTowardsGoalSide(CInstance* self, CInstance* other, double fencer);
// A flying sword of the other player that threatens the fencer, or noone.
double dangerousFlyingSwordNearby(CInstance* self, CInstance* other, double fencer);
// A lying sword the fencer can reach without the enemy (noone: none given)
// in between, or noone.
double playerFindClosestWeaponSafeFrom(CInstance* self, CInstance* other, double fencer, double enemy);
// How far the current room lies along its stage, from 0 at the left to 1
// at the right; 1 in any other room.
double getLevelRoomPercent(CInstance* self, CInstance* other);
// On the arcade ladder, whether player 2 has attacked yet in this room;
// true elsewhere.
bool firstMoveMade(CInstance* self, CInstance* other);

}  // namespace ksl
