#pragma once
// The actions that get past or away from the opponent: one step of each.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Jumps over an opponent who blocks the leading player's way, dive-kicking
// on the way down.
void JumpOverOtherPlayer(const ActionStep& s);
// Waits, pressing nothing, while a roll under the opponent runs its course.
void RollUnderOtherPlayer(const ActionStep& s);
// Jumps away from the opponent.
void JumpBackToSafety(const ActionStep& s);

}  // namespace ksl::ai
