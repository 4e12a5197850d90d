#pragma once
// Moving a body by force: out of a block it is stuck in, or sideways by a
// push that walks the level as the body's own motion would.

#include "GameCode.h"

namespace ksl {

// Puts a body that overlaps a block on the nearest free spot of the four
// rays around it (at most 200 tries, 50 pixels out).
void force_out(CInstance* self, CInstance* other);
// Pushes the target (an instance id, or the first instance of an object)
// by amount pixels along x. True when the push went through; false when a
// wall stopped it (after the target's user event 0) or there is no target.
bool forceShiftObjectHorizontal(CInstance* self, CInstance* other, double target, double amount);

}  // namespace ksl
