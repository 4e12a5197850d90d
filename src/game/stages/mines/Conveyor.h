#pragma once
// The belts' shared Create.

#include "GameCode.h"

namespace ksl {

// A kind of belt's Create: the belt's own (which still sees a speed of 0),
// then the kind's speed and the animation at that speed.
void SetBeltSpeed(CInstance* self, CInstance* other, double speed);

} // namespace ksl
