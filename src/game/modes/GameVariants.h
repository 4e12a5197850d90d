#pragma once
// Game variants: each switch of System counts only while variants are
// in force (flow 4 or 3); the scripts answer, their callers act.

#include "GameCode.h"

namespace ksl {

bool variantsActive(CInstance* self, CInstance* other);
// The permissions divekicks and throws switched to the number 0.
bool divekicksDisabled(CInstance* self, CInstance* other);
bool throwsDisabled(CInstance* self, CInstance* other);
// The switches that are on at 1.
bool lowGravityEnabled(CInstance* self, CInstance* other);
bool suddenDeathOnlyEnabled(CInstance* self, CInstance* other);
bool throwsOnlyEnabled(CInstance* self, CInstance* other);
bool skippyModeEnabled(CInstance* self, CInstance* other);
bool babyModeEnabled(CInstance* self, CInstance* other);
bool spineSwordsEnabled(CInstance* self, CInstance* other);
bool boomerangSwordsEnabled(CInstance* self, CInstance* other);
// These two also need a Match.
bool turboModeEnabled(CInstance* self, CInstance* other);
bool slowModeEnabled(CInstance* self, CInstance* other);
// System.trails while variants are in force, else 0.
Value trailsEnabled(CInstance* self, CInstance* other);
// Whether a variant holds the player's button in this frame: up in
// throws-only (unless down is held), down in baby mode, jump in skippy mode
// for a fencer running on the ground faster than 1.1.
bool variantInterrupt(CInstance* self, CInstance* other, double playerIndex, double button);

}  // namespace ksl
