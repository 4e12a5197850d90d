#pragma once
// Falling and rising without an attack: the backflip, the ordinary fall and
// the fall with the sword drawn back, the jump out of a crouch and away
// from a ledge, and the fall out of a crouch.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of state 1, crouchDropDown (10), crouchJumpUp (11),
// dropDown (18), dropDownWeaponCocked (19) and state 22.
void backflip(CInstance* self, CInstance* other, StateCall& call);
void crouchDropDown(CInstance* self, CInstance* other, StateCall& call);
void crouchJumpUp(CInstance* self, CInstance* other, StateCall& call);
void dropDown(CInstance* self, CInstance* other, StateCall& call);
void dropDownWeaponCocked(CInstance* self, CInstance* other, StateCall& call);
void edgeJump(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
