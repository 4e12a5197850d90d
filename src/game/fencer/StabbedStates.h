#pragma once
// A fencer with a blade in its body: held on the blade and bleeding while
// it stays in, pushed along with it, and collapsing once it has been out
// for seven frames.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of stabbedDucking (63), stabbedMidAir (64), stabbedStanding
// (65) and standingCollapse (66).
void stabbedDucking(CInstance* self, CInstance* other, StateCall& call);
void stabbedMidAir(CInstance* self, CInstance* other, StateCall& call);
void stabbedStanding(CInstance* self, CInstance* other, StateCall& call);
void standingCollapse(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
