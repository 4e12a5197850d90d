#pragma once
// Whether an attack reaches its target: a thin segment laid over the blade,
// the fist, the kick or the lip of a container, tested against the target's
// precise mask (an instance id or an object), the caller excluded. And the
// perch of a flying creature.

#include "GameCode.h"

namespace ksl {

// The outer four fifths of a held blade; on stairs tilted 25 degrees up
// from its tip's direction, and shown by every Line.
bool check_HeldWeapon_overlap(CInstance* self, CInstance* other, double weapon, double target);
// A thrown sword's spinning blade, then its bottom segment.
bool check_FlyingWeapon_overlap(CInstance* self, CInstance* other, double weapon, double target);
// A container's full width, 3 pixels above its origin.
bool check_PickupContainer_overlap(CInstance* self, CInstance* other, double container, double target);
// A fencer's fist (17 ahead, 25 up), kick (22 ahead, 25 up), sweep (17 ahead, 8 up).
bool check_punch_overlap(CInstance* self, CInstance* other, double fencer, double target);
bool check_kick_overlap(CInstance* self, CInstance* other, double fencer, double target);
bool check_sweep_overlap(CInstance* self, CInstance* other, double fencer, double target);
// A body mask's dive-kick heel and ground-pound stroke.
bool check_divekick_overlap(CInstance* self, CInstance* other, double mask, double target);
bool checkGroundPoundOverlap(CInstance* self, CInstance* other, double mask, double target);
// A random respawn point near the upper half of the room, with a new
// idealAltitude for the caller; the caller itself in a room without one.
double findPerch(CInstance* self, CInstance* other);

} // namespace ksl
