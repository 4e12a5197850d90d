#pragma once
// Knock-downs and recoveries: the states in which a fencer has lost
// control for a moment.

#include "fencer/StateBehavior.h"

namespace ksl {

// The body of fallingHeadFirst (27).
void fallingHeadFirst(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
