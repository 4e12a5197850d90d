#pragma once
// The fencer's behaviour in each state.

#include "GameCode.h"

namespace ksl {

// One step of the fencer's behaviour in that state.
void stateBehavior(CInstance* self, CInstance* other, double state);

}  // namespace ksl
