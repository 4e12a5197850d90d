#pragma once
// The actions that answer attacks from the air: one step of each.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Backs off under an opponent in the air, guard high, and throws the sword
// when the opponent comes down close above.
void BlockDiveKick(const ActionStep& s);
// Meets a flying sword: the guard raised when armed, a duck or a jump
// bare-handed.
void BlockThrownSword(const ActionStep& s);

}  // namespace ksl::ai
