#pragma once
// The attacks on the ground: the lunge, the punch (also the armed fencer's
// sword butt) and the high kick. They pose the body and play the attack
// out; whether it lands is the match frame's to judge.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of lunging (48), punching (49) and state 45.
void lunging(CInstance* self, CInstance* other, StateCall& call);
void punching(CInstance* self, CInstance* other, StateCall& call);
void highKick(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
