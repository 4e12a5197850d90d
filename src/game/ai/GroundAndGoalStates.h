#pragma once
// The AI states of the terrain and the race to the goal: holding and
// taking the high ground, running to the goal and running to death. Each
// is one step of the state's logic, run by aiStateMachine.

#include "GameCode.h"

namespace ksl::ai {

void HoldTheHighGround(CInstance* self, CInstance* other);
void TakeTheHighGround(CInstance* self, CInstance* other);
void RunToGoal(CInstance* self, CInstance* other);
void Suicide(CInstance* self, CInstance* other);

}  // namespace ksl::ai
