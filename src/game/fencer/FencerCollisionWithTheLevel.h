#pragma once
// The fencer against the level: what a wall, a floor or a ceiling does to
// it (its user events 0 and 1), walking on stairs, and whether a fencer
// is on stairs.

#include "GameCode.h"

namespace ksl {

// Blocked along x: running up the wall, the wall state 62 or a ledge when
// pushing toward it in the right state; the fencer stops in any case.
void manCollideX(CInstance* self, CInstance* other);
// Blocked along y: stops falling or rising and halves hspd.
void manCollideY(CInstance* self, CInstance* other);
// Footwork on stairs, the legs following the x position.
void stairStepping(CInstance* self, CInstance* other);
// The fencer exists, is a colour child of Man and is in state 30 or 31.
bool isOnStairs(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
