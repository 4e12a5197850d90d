#pragma once
// Sword clash: whether the two held swords touch, with the recoil and the disarm.

#include "GameCode.h"

namespace ksl {

bool check_HeldWeapon_to_HeldWeapon(CInstance* self, CInstance* other);

}  // namespace ksl
