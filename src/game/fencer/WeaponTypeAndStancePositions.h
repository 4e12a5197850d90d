#pragma once
// The fencer's weapon type (1 fists, 2 a sword: the type of the held sword
// it keeps all its life), where the held sword sits on the body in each
// state, and the step between the three stances.

#include "GameCode.h"

namespace ksl {

constexpr double fistWeapon = 1, swordWeapon = 2;

// The held sword's type; a fencer without one fights with its fists.
double get_weapon_type(CInstance* self, CInstance* other);
void set_weapon_type(CInstance* self, CInstance* other, double type);
// Where the held sword belongs now; the y form first keeps the sword's
// current y in weaponYPrevious.
double lookup_weapon_x_pos(CInstance* self, CInstance* other);
double lookup_weapon_y_pos(CInstance* self, CInstance* other);
// Up (button 2) or down (3) one stance, with its sounds.
void shift_weapon_stance(CInstance* self, CInstance* other, double button);

} // namespace ksl
