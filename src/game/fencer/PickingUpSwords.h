#pragma once
// Picking up swords: a fencer low over a lying sword takes it into its
// hand; and the sprite a loose sword shows for its weapon type.

#include "GameCode.h"

namespace ksl {

// Run as a fencer: takes the first container under its body, if any.
void tryToPickup(CInstance* self, CInstance* other);
// The first PickupContainer whose lip touches the target, else noone.
double find_overlapping_PickupContainer(CInstance* self, CInstance* other, double target);
// Run as a dropped or flying sword: sFlyingSword for a sword; other types
// keep their sprite.
void pick_droppedWeapon_graphic(CInstance* self, CInstance* other);
// Run as a container: sSword for a sword; nothing calls it.
void pick_PickupContainer_graphic(CInstance* self, CInstance* other);
// Does nothing; nothing calls it.
void pick_sound();

}  // namespace ksl
