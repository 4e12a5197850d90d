#pragma once
// Sword against body: judges the attack of the fencer whose hit box is
// given against the other fencer, with the Match as self. A hit requests
// the states that follow it; it never kills at once.

#include "GameCode.h"

namespace ksl {

void check_HeldWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, double flesh);

}  // namespace ksl
