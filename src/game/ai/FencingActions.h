#pragma once
// The sword duel at close range: one step of each action.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Holds the sword level with the opponent's blade.
void Guard(const ActionStep& s);
// Probes for a gap in the opponent's guard.
void LookForOpening(const ActionStep& s);
// Taps attack until the lunge begins.
void Lunge(const ActionStep& s);

}  // namespace ksl::ai
