#pragma once
// Knock-downs and recoveries: the states in which a fencer has lost
// control for a moment.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of states 2 (batman), 3 (bounceOffGround), disarmed (13),
// dizzy (17), fallingHeadFirst (27) and 28 (fallingOver).
void batman(CInstance* self, CInstance* other, StateCall& call);
void bounceOffGround(CInstance* self, CInstance* other, StateCall& call);
void disarmed(CInstance* self, CInstance* other, StateCall& call);
void dizzy(CInstance* self, CInstance* other, StateCall& call);
void fallingHeadFirst(CInstance* self, CInstance* other, StateCall& call);
void fallingOver(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
