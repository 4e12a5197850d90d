#pragma once
// The actions that attack from a jump or finish a fallen opponent: one step
// of each.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Runs in, jumps and steers toward a point above the opponent's back, and
// kicks down at about 50 degrees.
void DiveKick(const ActionStep& s);
// Walks up to a knocked-down opponent and strikes.
void FinishHim(const ActionStep& s);

}  // namespace ksl::ai
