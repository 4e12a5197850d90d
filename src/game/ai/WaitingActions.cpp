#include "ai/WaitingActions.h"

#include "fencer/FencerStatesAndStances.h"

namespace ksl::ai {

// In its first 61 steps it acts only on the beat with a chance of 7 in
// 100, then in every step; with a sword flying at it the fencer stays down.
// Too close to the opponent it gets up away from it, else by rising.
void GetUp(const ActionStep& s) {
    s.ReleaseAll();
    if (!Eq(s.Mine(kslVar_state), kKnockedDown)) {
        clearAction(s.self, s.other);
        return;
    }
    if (!Gt(s.counter, 60) && !(s.Beat(1) && s.Roll(7))) return;
    if (True(Real(s.self, kslVar_flyingSword))) return;
    if (Eq(RealOf(obj::Match, kslVar_leadingPlayerIndex), s.index)) s.Press(Eq(s.index, 1) ? kRight : kLeft);
    if (Lt(s.dist, 48) && Int(s.opponent) > 0) {
        s.Press(Gt(s.Theirs(kslVar_x), s.Mine(kslVar_x)) ? kLeft : kRight);
    } else {
        s.Press(kUp);
    }
}

// The pause has no successful end: it fails after 60 steps, on a beat of
// nine with a roll, or with the opponent closer than 64 pixels.
void Pause(const ActionStep& s) {
    s.ReleaseAll();
    if (s.Beat(1) && s.Roll(30)) s.Press(s.Roll(60) ? kBack : kForward);
    s.JumpObstacles();
    if (s.Beat(3.5) && s.Roll(30)) {
        const Value feint = Call(kslFunc_choose, s.self, s.other, 1, 0);
        const double stance = s.Mine(kslVar_stance);
        if (NumberIs(feint, 1)) {
            if (!Eq(stance, st::hiStance)) s.Press(kUp);
        } else if (NumberIs(feint, 0)) {
            if (!Eq(stance, st::loStance)) s.Press(kDown);
        }
    }
    if (Gt(s.counter, 60) || (s.Beat(9) && s.Roll(10)) || Lt(s.dist, 64)) s.Fail();
}

void WaitUntilOnGround(const ActionStep& s) {
    s.ReleaseAll();
    if (s.OnGround()) s.Succeed();
}

}  // namespace ksl::ai
