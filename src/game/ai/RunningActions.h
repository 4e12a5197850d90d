#pragma once
// The runs along the stage: one step of each action.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Runs toward the player's own goal side, picking up a sword on the way.
void RunToGoal(const ActionStep& s);
// Closes in until the fencers are less than 90 pixels apart.
void RunTowardOpponent(const ActionStep& s);
// Runs at an opponent who stands on another level.
void RunAtWall(const ActionStep& s);
// Gets the fencer out of a hollow log.
void RunOutOfLog(const ActionStep& s);
// Runs toward the goal side, jumping on the beat, while the opponent holds
// the right of way.
void RunToDeath(const ActionStep& s);

}  // namespace ksl::ai
