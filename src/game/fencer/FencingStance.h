#pragma once
// The fencing stance, the armed fencer's standing state: footwork, the
// sword's height, cocking it for a throw, crouching, and the way into the
// run, the jump and the attacks.

#include "fencer/StateBehavior.h"

namespace ksl {

// One frame of the stance, with the sprite it stands still in at the
// middle height (the sabre stance stands in its own).
void fencingStance(CInstance* self, CInstance* other, double medStanding);

// The body of fencing (29).
void fencing(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
