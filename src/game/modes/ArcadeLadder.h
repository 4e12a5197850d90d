#pragma once
// The arcade ladder's scripts.

#include "GameCode.h"

namespace ksl {

// The ladder level's entry of ArcadeMode's personalityMap holds the personality.
bool levelContainsPersonality(CInstance* self, CInstance* other, double level, double personality);
// The computer opponent's difficulty on the current rung.
double getArcadeModeDifficulty(CInstance* self, CInstance* other);
// The stage after the code in the menus' stage choice: castle, mines,
// wilds, sky and again the castle; 0 for any other code.
double nextLevel(double level);

}  // namespace ksl
