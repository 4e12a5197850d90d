#pragma once
// The brain's tactics: one step of its current action.

#include "GameCode.h"

namespace ksl {

// Run by a Brain: presses and releases its buttons for the current action.
void actionStateMachine(CInstance* self, CInstance* other);

}  // namespace ksl
