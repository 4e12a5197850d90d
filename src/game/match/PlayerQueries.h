#pragma once
// Player queries.

#include "GameCode.h"

namespace ksl {

// The first Man whose playerIndex equals the argument; noone when none.
double findManByPlayerIndex(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
