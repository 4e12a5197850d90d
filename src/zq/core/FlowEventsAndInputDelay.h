#pragma once
// The flow's input delay.

#include "GameCode.h"

namespace ksl {

// The input delay of the running flow in frames; 0 while none runs.
double zq_get_delay(CInstance* self, CInstance* other);

}  // namespace ksl
