#pragma once
// Throwing the sword: from the ground (throwingWeapon) and from the air
// (throwingWeaponMidAir). The sword leaves the hand in the first frame
// whose animation passes image 3.

#include "fencer/StateBehavior.h"

namespace ksl {

void throwingWeapon(CInstance* self, CInstance* other, StateCall& call);
void throwingWeaponMidAir(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
