#pragma once
// The brain's questions about the two fencers.

#include "GameCode.h"

namespace ksl {

// b holds the right of way and a stands ahead of b on b's way to its goal.
bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b);
// A flying sword that threatens the fencer, or noone.
double dangerousFlyingSwordNearby(CInstance* self, CInstance* other, double fencer);
// How far the current room lies along its stage, from 0 at the left to 1
// at the right; 1 in any other room.
double getLevelRoomPercent(CInstance* self, CInstance* other);

}  // namespace ksl
