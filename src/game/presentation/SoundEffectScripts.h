#pragma once
// Sound-effect scripts: the one entry for positional effects and the
// scripts that choose what it plays.

#include "GameCode.h"

namespace ksl {

// (sound, x, y, loop [, effect [, instance]]); the playing sound's id.
Value playSoundAtLoopEffect(CInstance* self, CInstance* other, double sound, double x, double y, double loop,
                            double effect = -1);
// Moves the ClashPosition to the point and plays a random clash there.
void clashXY(CInstance* self, CInstance* other, double x, double y);

}  // namespace ksl
