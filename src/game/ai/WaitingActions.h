#pragma once
// The actions that bide their time: one step of each.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Gets a knocked-down fencer up at a moment of its choosing; clears itself
// once the fencer is up.
void GetUp(const ActionStep& s);
// Idles in front of the opponent with small feints.
void Pause(const ActionStep& s);
// Holds still until the fencer has landed.
void WaitUntilOnGround(const ActionStep& s);

}  // namespace ksl::ai
