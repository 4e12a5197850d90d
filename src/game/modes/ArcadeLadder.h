#pragma once
// The arcade ladder's scripts.

#include "GameCode.h"

namespace ksl {

// The ladder level's entry of ArcadeMode's personalityMap holds the personality.
bool levelContainsPersonality(CInstance* self, CInstance* other, double level, double personality);
// The computer opponent's difficulty on the current rung.
double getArcadeModeDifficulty(CInstance* self, CInstance* other);

}  // namespace ksl
