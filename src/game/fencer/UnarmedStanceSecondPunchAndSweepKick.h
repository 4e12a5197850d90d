#pragma once
// Fighting without a sword: the unarmed stance, the second punch and the
// sweep kick.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of unarmedStance (78), secondPunching (55) and sweepKick (70).
void unarmedStance(CInstance* self, CInstance* other, StateCall& call);
void secondPunching(CInstance* self, CInstance* other, StateCall& call);
void sweepKick(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
