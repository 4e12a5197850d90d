#pragma once
// The attacks at close range and from afar: one step of each action.

#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl::ai {

// Brawls with bare fists against a bare-handed opponent.
void Punch(const ActionStep& s);
// Waits, every button up, while a kick runs its course.
void Kick(const ActionStep& s);
// Closes in low and sweeps.
void SweepKick(const ActionStep& s);
// Throws the sword, from a jump when the opponent stands higher.
void ThrowSword(const ActionStep& s);

}  // namespace ksl::ai
