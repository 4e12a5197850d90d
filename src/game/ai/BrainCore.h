#pragma once
// The brain's core: what every computer-opponent script shares.

#include "GameCode.h"

namespace ksl {

// The first Brain whose playerIndex equals the argument; noone when none.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex);
// 2 for 1, 1 for 2, -1 for anything else.
double findOppositeIndex(double playerIndex);
// Makes a Brain and gives it the player index; returns its id.
double createBrainForPlayer(CInstance* self, CInstance* other, double playerIndex);
// Run by a Brain: no current action (-1), its counters and reports at 0.
void clearAction(CInstance* self, CInstance* other);
// Run by a Brain: makes the action current, clearing first when it differs.
void setAction(CInstance* self, CInstance* other, double action);
// Sets the calling brain's personality.
void pickPersonality(CInstance* self, CInstance* other);

}  // namespace ksl
