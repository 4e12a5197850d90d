#pragma once
// Where a fencer stands among the stage's things: small geometric tests
// and the punch's pull onto its opponent.

#include "GameCode.h"

namespace ksl {

// Whether an InsideLogArea or a TopOfLogArea covers the point 8 pixels
// above some instance the argument names (an id or an object).
bool playerInsideLog(CInstance* self, CInstance* other, double player);
bool playerOnTopOfLog(CInstance* self, CInstance* other, double player);
// Whether some instance, moved 32 pixels up, would meet a Block.
bool playerUnderLowArea(CInstance* self, CInstance* other, double player);
// Whether some instance (position and sprite size) lies outside the view
// widened by the margin.
bool objectOffCameraBuffer(CInstance* self, CInstance* other, double target, double margin);
// Whether the two instances' y differ by less than 1 pixel.
bool isYDistPlayerOpponentClose(CInstance* self, CInstance* other, double a, double b);
// The stab's height factor of a stance: high 1, middle 0.333, low -1.
double stanceStabOffset(double stance);
// Run by a punching Man: pulls it onto a slow opponent close by at its
// own height.
void tryToPunchTween(CInstance* self, CInstance* other);
// The nearest Block when the caller stands strictly inside it, else noone.
double insideBlock(CInstance* self, CInstance* other);

}  // namespace ksl
