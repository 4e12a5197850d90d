#pragma once
// Short animations that end in another state: tripping backward or
// forward, and appearing by warp.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of trippingBackward (76), trippingForward (77) and state 79.
void trippingBackward(CInstance* self, CInstance* other, StateCall& call);
void trippingForward(CInstance* self, CInstance* other, StateCall& call);
void warpIn(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
