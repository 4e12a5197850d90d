#pragma once
// The brain's core: what every computer-opponent script shares.

#include "GameCode.h"

namespace ksl {

// The first Brain whose playerIndex equals the argument; noone when none.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex);
// 2 for 1, 1 for 2, -1 for anything else.
double findOppositeIndex(double playerIndex);
// Sets the calling brain's personality.
void pickPersonality(CInstance* self, CInstance* other);

}  // namespace ksl
