#pragma once
// The AI states of the fight itself: closing the gap, fencing, brawling.
// Each is one step of the state's logic, run by aiStateMachine.

#include "GameCode.h"

namespace ksl::ai {

void CloseTheGap(CInstance* self, CInstance* other);
void Fence(CInstance* self, CInstance* other);
void Brawl(CInstance* self, CInstance* other);

}  // namespace ksl::ai
