#pragma once
// The actions that set the distance to the opponent or to the edge of the
// ground: one step of each.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Walks toward the opponent up to the edge of the platform, inching near a
// ledge; succeeds at the edge.
void ApproachEdge(const ActionStep& s);
// Retreats until 120 pixels away or for 240 steps.
void BackOff(const ActionStep& s);
// Steps back from a ledge within 48 pixels, on the beat.
void StepBackFromLedge(const ActionStep& s);
// Retreats on the state's beat, guarded, until 80 pixels away.
void BackOffGuarded(const ActionStep& s);
// Walks up to the opponent until within 72 pixels on the ground.
void GetRatherClose(const ActionStep& s);

}  // namespace ksl::ai
