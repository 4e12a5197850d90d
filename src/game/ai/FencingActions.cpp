/*
 * Guard and LookForOpening let go of movement and jump, then build the step's input anew from
 * footwork and the sword-height tactics, which press buttons themselves as well as returning an
 * answer. Lunge touches only attack. An action's end is reported through Succeed or Fail.
 */
#include "ai/FencingActions.h"

#include "ai/BrainQueries.h"
#include "ai/FencingTactics.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl::ai {

namespace {

bool Fencing(const ActionStep& s) { return Eq(s.Mine(kslVar_state), st::fencing); }
bool OpponentFencingOnGround(const ActionStep& s) { return isOnGroundFencingInSomeWay(s.self, s.other, s.opponent); }

}  // namespace

// Attack is kept, so that a lunge held from before survives. The roll of 50
// comes first; the first move is asked only when it fails.
void Guard(const ActionStep& s) {
    s.Release({kLeft, kRight, kUp, kDown, kJump});
    if (!Fencing(s) || !s.HasOpponent()) return s.Fail();
    if (!Armed(s.opponent)) return s.Succeed();
    if (footwork(s.self, s.other) && s.Roll(70)) s.Press(kBack);
    if (!OpponentFencingOnGround(s)) return s.Succeed();
    // The tactic stands last because calling it presses up or down: off the beat, or when both the
    // roll and the first move fail, the sword does not follow the enemy's.
    if (s.Beat(1) && (s.Roll(50) || firstMoveMade(s.self, s.other)) &&
        playerGuardAgainst(s.self, s.other, s.player, s.opponent)) {
        s.Succeed();
    }
}

void LookForOpening(const ActionStep& s) {
    s.Release({kLeft, kRight, kUp, kDown, kJump});
    if (!s.HasOpponent() || !Fencing(s)) return s.Fail();
    if (footwork(s.self, s.other) && s.Roll(70)) s.Press(kForward);
    if (OpponentFencingOnGround(s)) {
        if (s.Beat(1) && playerLookForOpeningAgainst(s.self, s.other, s.player, s.opponent)) s.Succeed();
    } else if (Eq(s.Mine(kslVar_stance), st::loStance)) {
        s.Succeed();
    } else if (s.Beat(1) && NumberIs(Call(kslFunc_choose, s.self, s.other, 0, 1), 1)) {
        s.Press(kDown);
    }
}

void Lunge(const ActionStep& s) {
    if (!firstMoveMade(s.self, s.other)) return s.Fail();
    // Asked before the tap, so attack is not tapped again once the lunge has begun.
    if (Eq(s.Mine(kslVar_state), st::lunging)) return s.Succeed();
    s.Tap(kAttack);
}

}  // namespace ksl::ai
