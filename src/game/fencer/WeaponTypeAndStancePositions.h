#pragma once
// Weapon type and stance positions: whether the fencer holds a sword, and
// where its held sword belongs relative to its body.

#include "GameCode.h"

namespace ksl {

// The held sword's type (1 fists, 2 sword); 1 without a held sword.
double get_weapon_type(CInstance* self, CInstance* other);
// Where the fencer's held sword belongs.
double lookup_weapon_x_pos(CInstance* self, CInstance* other);
double lookup_weapon_y_pos(CInstance* self, CInstance* other);

}  // namespace ksl
