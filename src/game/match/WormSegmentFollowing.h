#pragma once
// Worm segment following: each segment of the worm aims at a point one
// segment length behind the segment it follows.

#include "GameCode.h"

namespace ksl {

// As a segment (Dragable): its target point X, Y.
void updateTargetXY(CInstance* self, CInstance* other);
// As a segment: onto its target point, turned to its targetAngle.
void snapToTarget(CInstance* self, CInstance* other);

}  // namespace ksl
