#pragma once
// The sabre stance, the fencing stance in which holding attack spins the
// sword, and the spin itself.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of states 91 (the spin) and 92 (the sabre stance).
void spinSword(CInstance* self, CInstance* other, StateCall& call);
void sabreStance(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
