#pragma once
// The brain's strategy: one step of its AI state, and the terms that the
// state logics share.

#include "GameCode.h"
#include "ai/BrainCore.h"
#include "ai/PersonalityWeightedActionChoice.h"

namespace ksl {

// Run by a Brain: the player rules, the log and pause rules, then the
// current state's logic; requests AI states and sets actions.
void aiStateMachine(CInstance* self, CInstance* other);

}  // namespace ksl

namespace ksl::ai {

// The current action is over: completed, or there is none.
inline bool ActionOver(CInstance* self) {
    return Int(Real(self, kslVar_actionCompleted)) >= 1 || Eq(Real(self, kslVar_action), acNone);
}
// The personality-weighted chance of the action, in percent: one draw.
inline bool Chance(CInstance* self, CInstance* other, double action, double percent) {
    return Eq(charBasedProbActionDefault(self, other, action, percent), 1);
}
// A request for the brain's next AI state, entered in its next step.
inline void Request(CInstance* self, CInstance* other, double state) { set_nextAIState(self, other, state); }
// stFence when the fencer holds a sword, else stBrawl.
inline double FenceOrBrawl(CInstance* self) { return Armed(Real(self, kslVar_player)) ? stFence : stBrawl; }

}  // namespace ksl::ai
