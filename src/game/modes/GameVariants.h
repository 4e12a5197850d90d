#pragma once
// Game variants: each switch of System counts only while variants are
// active (flow 4 or 3).

#include "GameCode.h"

namespace ksl {

bool variantsActive(CInstance* self, CInstance* other);
// These two also need a Match.
bool turboModeEnabled(CInstance* self, CInstance* other);
bool slowModeEnabled(CInstance* self, CInstance* other);
bool lowGravityEnabled(CInstance* self, CInstance* other);
// System.trails while variants are active, else 0.
Value trailsEnabled(CInstance* self, CInstance* other);
bool throwsDisabled(CInstance* self, CInstance* other);
// Whether a variant holds the player's button in this frame: up in
// throws-only (unless down is held), down in baby mode, jump in skippy mode
// for a fencer running on the ground.
bool variantInterrupt(CInstance* self, CInstance* other, double playerIndex, double button);

}  // namespace ksl
