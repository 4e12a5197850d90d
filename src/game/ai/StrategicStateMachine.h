#pragma once
// The brain's strategy: one step of its AI state.

#include "GameCode.h"

namespace ksl {

// Run by a Brain: requests AI states and chooses actions.
void aiStateMachine(CInstance* self, CInstance* other);

}  // namespace ksl
