#pragma once
// The attack of a fencer that attacks: the thrust, or the hilt against an
// opponent standing close.

#include "GameCode.h"

namespace ksl {

// lunging (48), or punching (49) when the opponent stands on the ground
// less than 16 pixels away, neither crouched, collapsing nor stabbed. It
// requests nothing.
double lungeOrSwordButt(CInstance* self, CInstance* other);

}  // namespace ksl
