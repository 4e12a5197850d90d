#pragma once
// The passive forces of the fencer's state, once per frame after its
// behaviour: friction, gravity in the air and limits on the running speed.

#include "GameCode.h"

namespace ksl {

// The recipe of the state cut toward zero; a state without one keeps the
// speeds its behaviour set.
void stateFriction(CInstance* self, CInstance* other, double state);

}  // namespace ksl
