#pragma once
// Fighting without a sword: the unarmed stance, the second punch and the
// sweep kick.

#include "fencer/StateBehavior.h"

namespace ksl {

// The body of unarmedStance (78).
void unarmedStance(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
