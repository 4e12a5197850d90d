#pragma once
// Actions weighed by the brain's personality.

#include "GameCode.h"

namespace ksl {

// Run by a Brain: 1 when the action is taken, by one draw at the chance (in
// percent) times what the brain's personality makes of the action; 0 when
// not.
double charBasedProbActionDefault(CInstance* self, CInstance* other, double action, double chance);

}  // namespace ksl
