#pragma once
// The challenge mode's scripts.

#include "GameCode.h"

namespace ksl {

// The fencer of the player died: its streak ends.
void challengeModeResetPointsForPlayer(CInstance* self, CInstance* other, double playerIndex);
// The player completed a challenge move at the point.
void challengeMode_move_completed(CInstance* self, CInstance* other, double playerIndex, double move, double x,
                                  double y);

}  // namespace ksl
