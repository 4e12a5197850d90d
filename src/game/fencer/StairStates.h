#pragma once
// The fencing guard on a staircase: stepping, changing stance and jumping,
// drawn walking down the stairs when facing left and up them when facing
// right.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of states 30 (facing left) and 31 (facing right).
void downStairs(CInstance* self, CInstance* other, StateCall& call);
void upStairs(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
