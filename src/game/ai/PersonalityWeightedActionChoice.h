#pragma once
// Actions weighed by the brain's personality.

#include "GameCode.h"

namespace ksl {

// Run by a Brain: the action's weight for its personality; the default
// when the personality does not weigh it, 0 when it never takes it.
double charBasedProbActionDefault(CInstance* self, CInstance* other, double action, double weight);

}  // namespace ksl
