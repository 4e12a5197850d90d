#pragma once
// Applying a requested state.

#include "GameCode.h"

namespace ksl {

// Run as a fencer: enters the state in nextState, if one is requested.
void processNextState(CInstance* self, CInstance* other);

}  // namespace ksl
