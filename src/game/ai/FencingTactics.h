#pragma once
// The brain's small fencing tactics: step distance, stance, guard, looking
// for an opening, and a melee action at random. Each is run by a Brain and
// acts only through its buttons and its action.

#include "GameCode.h"

namespace ksl {

// On every round(beat / 2)-th step of the state, with chance 70 %: steps
// back when closer than 24 pixels, forward when farther than 64, either in
// between; forward against a bare-handed enemy. True when it decided.
bool footwork(CInstance* self, CInstance* other);
// Presses up or down toward stance s while the fencer fences; releases every
// button while it does not.
void idealStance(CInstance* self, CInstance* other, double fencer, double stance);
// Follows the enemy's sword height; true when the two are within 4 pixels.
bool playerGuardAgainst(CInstance* self, CInstance* other, double fencer, double enemy);
// Takes the sword away from the enemy's height, or down after a ducking
// enemy.
bool playerLookForOpeningAgainst(CInstance* self, CInstance* other, double fencer, double enemy);
// Sets one of eight melee actions afresh, at random.
void randomMeleeAction(CInstance* self, CInstance* other);

}  // namespace ksl
