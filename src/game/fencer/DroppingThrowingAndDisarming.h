#pragma once
// Dropping, throwing and disarming: the ways a fencer loses its sword.

#include "GameCode.h"

namespace ksl {

// The fencer lets its sword fall: the new DroppedWeapon, noone when it
// held none.
double drop_weapon(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
