#pragma once
// The brain's questions about the two fencers.

#include "GameCode.h"

namespace ksl {

// b holds the right of way and a stands ahead of b on b's way to its goal.
bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b);
// A flying sword that threatens the fencer, or noone.
double dangerousFlyingSwordNearby(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
