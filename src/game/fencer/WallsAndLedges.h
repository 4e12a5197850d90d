#pragma once
// A fencer on the walls and ledges of a stage: running a few paces up a
// wall, hanging from a ledge, and pushing off backward into a fall.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of runUpWall (53), hangingOnEdge (36) and pushoff (50).
void runUpWall(CInstance* self, CInstance* other, StateCall& call);
void hangingOnEdge(CInstance* self, CInstance* other, StateCall& call);
void pushoff(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
