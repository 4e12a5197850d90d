#include "ai/EvasiveActions.h"

#include "ai/BrainQueries.h"
#include "match/PlayerQueries.h"

namespace ksl::ai {

// Player 2 runs left in every step; player 1 runs right only now and then
// (after 240 steps, always), yet the roll is drawn for both.
void JumpOverOtherPlayer(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Succeed();
    if (!playerIndexIsLeading(s.self, s.other, s.index)) return s.Fail();
    if (!manInFrontOfMan(s.self, s.other, s.opponent, s.player)) return s.Succeed();
    const bool run = Gt(s.counter, 240) || (s.OffBeat(4) && s.Roll(10));
    if (run && Eq(s.index, 1)) s.Press(kRight);
    if (Eq(s.index, 2)) s.Press(kLeft);
    s.JumpObstacles();
    if (Gt(s.Mine(kslVar_vspd), 0) && !Eq(Real(s.self, kslVar_personality), aiCharNoDiveKick)) s.Press(kAttack);
}

void RollUnderOtherPlayer(const ActionStep& s) {
    if (!s.OnGround() || !s.HasOpponent()) return s.Succeed();
    if (Gt(s.dist, 32) && playerIsCrouched(s.self, s.other, s.player)) s.Succeed();
}

// Jump is held for the first eleven steps; the action has no successful
// end, and fails on the ground from its 22nd step on.
void JumpBackToSafety(const ActionStep& s) {
    s.Release({kDown, kUp});
    s.Press(kJump);
    if (s.HasOpponent()) s.Press(s.Away());
    else s.Press(Gt(s.Mine(kslVar_hspd), 0) ? kRight : kLeft);
    if (Gt(s.counter, 10)) s.Release(kJump);
    if (s.OnGround() && Gt(s.counter, 20)) s.Fail();
}

}  // namespace ksl::ai
