#pragma once
// Running: the run, the run with the sword drawn back, and standing with
// it drawn back.

#include "fencer/StateBehavior.h"

namespace ksl {

// The body of run (52).
void run(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
