#pragma once
// Right of way: which attack is judged first, the flying-sword collapse and
// who holds the right to advance.

#include "GameCode.h"

namespace ksl {

// The position of the fencer's state in System.priorityList, 99999999 for
// a state outside it; the lower value is judged first.
double getPriority(CInstance* self, CInstance* other, double fencer);
void collapsePlayerByFlying(CInstance* self, CInstance* other, double fencer);
void manageRightOfWay(CInstance* self, CInstance* other);
// The sum of the fencers' |hspd| + |vspd| (the arcade ladder: player 1's).
double getManVelocity(CInstance* self, CInstance* other);

}  // namespace ksl
