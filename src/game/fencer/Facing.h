#pragma once
// Facing: which way a fencer looks and turning toward the opponent.

#include "GameCode.h"

namespace ksl {

// Run as a fencer: turns toward the other player's fencer.
void faceOpponent(CInstance* self, CInstance* other);

}  // namespace ksl
