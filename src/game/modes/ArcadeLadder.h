#pragma once
// The arcade ladder's scripts: its rungs, the computer opponent's
// difficulty and colour on a rung, and the stage cycle of the menus.

#include "GameCode.h"

namespace ksl {

// Run by the ArcadeMode: the next rung, on the stage with the personality.
void addArcadeModeLevel(CInstance* self, CInstance* other, double location, double personality);
// The computer opponent's difficulty on the current rung, growing along
// the ladder, the stage's rooms and the view's scroll across the room.
double getArcadeModeDifficulty(CInstance* self, CInstance* other);
// The opponent's colour on the rung; the ladder's own rung is kept.
double getPlayerColorForLevel(CInstance* self, CInstance* other, double level);
// The rung's entry of ArcadeMode's personalityMap holds the personality.
bool levelContainsPersonality(CInstance* self, CInstance* other, double level, double personality);
// The stage after the code in the menus' stage choice: castle, mines,
// wilds, sky and again the castle; 0 for any other code.
double nextLevel(double level);
// A new run behind the strip transition.
void startArcadeMode(CInstance* self, CInstance* other);

}  // namespace ksl
