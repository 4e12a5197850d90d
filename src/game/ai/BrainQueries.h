#pragma once
// The brain's questions about the two fencers.

#include "GameCode.h"

namespace ksl {

// b holds the right of way and a stands ahead of b on b's way to its goal.
bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b);

}  // namespace ksl
