#pragma once
// Dropping, throwing and disarming: the ways a fencer loses its sword.
// A dropped or knocked-away sword falls as a DroppedWeapon, a thrown one
// flies as a FlyingWeapon; the hand is left empty.

#include "GameCode.h"

namespace ksl {

// The fencer lets its sword fall: the new DroppedWeapon, noone when it
// held none, 0 when the argument is not a live fencer.
double drop_weapon(CInstance* self, CInstance* other, double fencer);
// Run as the thrower: turns to the opponent, throws its sword that way and
// is pushed 1.5 after it.
void throwSword(CInstance* self, CInstance* other);
// Run as the Match once the two held swords met: the fencer whose sword
// alone moved up or down knocks the other's sword away when close enough.
void try_to_disarm(CInstance* self, CInstance* other);

}  // namespace ksl
