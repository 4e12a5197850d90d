#pragma once
// The challenge mode's scripts.

#include "GameCode.h"

namespace ksl {

// The fencer of the player died: its streak ends.
void challengeModeResetPointsForPlayer(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
