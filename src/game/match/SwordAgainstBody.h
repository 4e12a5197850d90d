#pragma once
// Sword against body: judges the attack of the fencer whose hit box is given.

#include "GameCode.h"

namespace ksl {

bool check_HeldWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, double flesh);

}  // namespace ksl
