#pragma once
// The friction and gravity of each fencer state.

#include "GameCode.h"

namespace ksl {

// Applies that state's friction to the fencer's speeds.
void stateFriction(CInstance* self, CInstance* other, double state);

}  // namespace ksl
