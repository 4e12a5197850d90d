#pragma once
// The input layer's per-step update.

#include "GameCode.h"

namespace ksl {

// For each asynchronous player: the previous state takes the last current
// one, the current state is polled for that slot, and outside a flow the
// plain states take the asynchronous ones.
void zq_input_update(CInstance* self, CInstance* other);

}  // namespace ksl
