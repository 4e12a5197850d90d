#pragma once
// How a sword meets a body: the speed at which a held sword drives into a
// hit box in this frame, and the push of a body skewered on the opponent's
// blade.

#include "GameCode.h"

namespace ksl {

// 0 for a sword that turned round this frame, 3 for one that moved up or
// down, 4 for one hidden at the frame's start; otherwise the speed at which
// the faster of sword and body still closes on the other (0 moving apart).
double getImpactVelocitySwordFlesh(CInstance* self, CInstance* other, double sword, double body);
// Run by a skewered fencer: takes the opponent's stance, shows the frame of
// the blade's depth and is dragged along by the blade; how far the blade
// moved since the last call (0 after a jump of more than 5 pixels, or
// without an opponent).
double getPushedBySword(CInstance* self, CInstance* other);

}  // namespace ksl
