#pragma once
// The rise of a jump, plain or with the sword drawn back for a throw.

#include "fencer/StateBehavior.h"

namespace ksl {

// What the rise and the fall do with the buttons once no other test has
// ended the frame: up held with a weapon cocks it (with its ring) into
// dropDownWeaponCocked, else attack dive-kicks unless dive kicks are
// forbidden, else the fencer steers.
void cockDiveKickOrSteer(CInstance* self, CInstance* other);
// With the sword drawn back in the air: attack throws while up is held,
// else the fencer steers facing the opponent; up released drops.
void aimCockedOrDrop(CInstance* self, CInstance* other);

// The bodies of jumpUp (43) and jumpUpWeaponCocked (44).
void jumpUp(CInstance* self, CInstance* other, StateCall& call);
void jumpUpWeaponCocked(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
