#pragma once
// The brain's core: what every computer-opponent script shares.

#include "GameCode.h"

namespace ksl {

// The first Brain whose playerIndex equals the argument; noone when none.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
