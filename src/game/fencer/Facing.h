#pragma once
// Facing: which way a fencer looks (facingXScale 1 right, -1 left) and
// turning toward the opponent.

#include "GameCode.h"

namespace ksl {

void face_left(CInstance* self, CInstance* other);
void face_right(CInstance* self, CInstance* other);
// Run as a fencer: turns toward the other colour's fencer, unless there is
// none or it is collapsing; left when it stands at or left of self.
void faceOpponent(CInstance* self, CInstance* other);

}  // namespace ksl
