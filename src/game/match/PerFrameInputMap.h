#pragma once
// The per-frame input map: each frame's buttons of both players, stored in
// the Match's inputMap when they change and every 60th frame.

#include "GameCode.h"

namespace ksl {

// Stores this frame's buttons; runs with the Match as self.
void updateMatchInput(CInstance* self, CInstance* other);

}  // namespace ksl
