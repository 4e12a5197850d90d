#pragma once
// Thrown swords against each other, against held swords and against bodies.

#include "GameCode.h"

namespace ksl {

void check_FlyingWeapons_to_FlyingWeapons(CInstance* self, CInstance* other);
void check_HeldWeapon_to_FlyingWeapons(CInstance* self, CInstance* other, double weapon);
bool check_FlyingWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, double flesh);

}  // namespace ksl
