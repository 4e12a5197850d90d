#pragma once
// What the two crushers share: their body variables and blood surface at
// Create, the fall and rise around their own landing rule, and the blood
// surface following the sprite's top-left corner.

#include "GameCode.h"

namespace ksl {

// The phases of `moving`: falling or resting on the ground, and rising
// (any other value rises too).
constexpr double kCrusherFalling = 3, kCrusherRising = 2;
constexpr double kCrusherAccel = 0.1; // px a step, each step, both ways

// Whether a Block (a Smoosher is one) covers the point.
bool BlockAt(CInstance* self, CInstance* other, double x, double y);

// The Create of both kinds; `asBlock` runs the inherited Create of Block
// between the body variables and the phase.
void CrusherCreate(CInstance* self, CInstance* other, bool asBlock);
// One step: the physics around `landing`, which is given the falling
// crusher (moving 3) and decides on its own what a landing does.
void CrusherStep(CInstance* self, CInstance* other, void (*landing)(CInstance* self, CInstance* other));
// Destroy of both kinds: the blood surface goes with the crusher.
void CrusherDestroy(CInstance* self, CInstance* other);

} // namespace ksl
