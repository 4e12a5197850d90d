#pragma once
// A running brain's jumps over walls, steps, logs and gaps.

#include "GameCode.h"

namespace ksl {

// Run by a Brain for its fencer: holds jump (and the way it moves) in the
// air and while a wall, a log or a gap lies ahead; lets go of it once the
// way is clear. True when jump is held by this call.
bool aiPlayerJumpOverObstaclesAndGaps(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
