#pragma once
// Stomps and collapse: stomping a knocked-down opponent that stands close,
// and making a fencer collapse in the form that fits its posture.

#include "GameCode.h"

namespace ksl {

// Both fencers exist and their origins lie less than 20 pixels apart.
bool closeEnoughToStomp(CInstance* self, CInstance* other);
// The caller's opponent exists and lies knocked down (state 47).
bool otherPlayerStompable(CInstance* self, CInstance* other);
// Both of the above: requests the stomp (state 69).
bool tryToStomp(CInstance* self, CInstance* other);
// Resets the fencer's frame and requests its collapse: ducking or standing
// on the ground, falling dead in the air.
void collapsePlayer(CInstance* self, CInstance* other, double man);

}  // namespace ksl
