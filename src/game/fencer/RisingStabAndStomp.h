#pragma once
// Two finishing moves: the rising stab out of a duck, and the stomp on a
// fencer lying on its back, with the stomped victim.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of states 67 (risingStab), 68 (stomped) and 69 (stomping).
void risingStab(CInstance* self, CInstance* other, StateCall& call);
void stomped(CInstance* self, CInstance* other, StateCall& call);
void stomping(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
