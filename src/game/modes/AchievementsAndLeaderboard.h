#pragma once
// Achievements and platform statistics.

#include "GameCode.h"

namespace ksl {

// Records the achievement or statistic of that name for the local user.
void achieve(CInstance* self, CInstance* other, const Value& name);

}  // namespace ksl
