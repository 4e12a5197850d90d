#pragma once
// The stage overview: the view glides toward the chosen stage's spot and
// the stage's title stands at its own spot.

#include "GameCode.h"

namespace ksl {

// Moves the view's centre a tenth of the way toward the stage's spot (the
// second argument is not used).
void setCameraToSelectedLevel(CInstance* self, CInstance* other, double level, double unused);
// The stage's title sprite at its spot on the overview.
void drawLevelTitle(CInstance* self, CInstance* other, double level);

}  // namespace ksl
