#pragma once
// Game variants: each switch of System counts only while variants are
// active (flow 4 or 3).

#include "GameCode.h"

namespace ksl {

bool variantsActive(CInstance* self, CInstance* other);
// These two also need a Match.
bool turboModeEnabled(CInstance* self, CInstance* other);
bool slowModeEnabled(CInstance* self, CInstance* other);

}  // namespace ksl
