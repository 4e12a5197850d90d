#include "ai/RunningActions.h"

#include <cmath>

#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl::ai {

namespace {

double GoalSide(const ActionStep& s) { return Eq(s.index, 1) ? kRight : kLeft; }

// The log interior at a point, or noone.
double LogAt(const ActionStep& s, double x, double y) {
    return Call(kslFunc_instance_position, s.self, s.other, x, y, obj::InsideLogArea).Real();
}

}  // namespace

// Bare-handed, a sword pick-up on the same level within 100 pixels turns
// the run toward it, and within 32 the fencer crouches to take it.
void RunToGoal(const ActionStep& s) {
    s.ReleaseAll();
    if (Gt(s.counter, 120)) return s.Fail();
    s.Press(GoalSide(s));
    if (BareHanded(s.player) && Exists(s.self, s.other, obj::PickupContainer)) {
        const double x = s.Mine(kslVar_x), y = s.Mine(kslVar_y);
        const double pickup = Call(kslFunc_instance_nearest, s.self, s.other, x, y, obj::PickupContainer).Real();
        const double dx = std::fabs(Field(pickup, kslVar_x) - x);
        if (Lt(std::fabs(Field(pickup, kslVar_y) - y), 16) && Lt(dx, 100)) {
            s.Press(Lt(Field(pickup, kslVar_x), x) ? kLeft : kRight);
            if (Lt(dx, 32)) s.Press(kDown);
        }
    }
    s.JumpObstacles();
}

void RunTowardOpponent(const ActionStep& s) {
    s.ReleaseAll();
    if (Lt(s.dist, 90)) return s.Succeed();
    if (!s.HasOpponent() || Gt(s.counter, 180)) return s.Fail();
    s.Press(s.TowardTieLeft());
    s.JumpObstacles();
}

// No obstacle jumping: the wall is what the fencer runs at.
void RunAtWall(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent() || Gt(s.counter, 240)) return s.Fail();
    if (True(s.Theirs(kslVar_onLog))) return s.Fail();
    if (Lt(std::fabs(s.Theirs(kslVar_y) - s.Mine(kslVar_y)), 4)) return s.Fail();
    s.Press(s.TowardTieLeft());
}

// In another log than the opponent's it runs toward the opponent; in the
// same log, away from it and out.
void RunOutOfLog(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Fail();
    if (!True(s.Mine(kslVar_inLog))) return s.Succeed();
    const double theirs = LogAt(s, s.Theirs(kslVar_x), s.Theirs(kslVar_y) + 32);
    if (Eq(theirs, kNoone)) return s.Fail();
    const double mine = LogAt(s, s.Mine(kslVar_x), s.Mine(kslVar_y) - 16);
    if (Eq(mine, kNoone)) return s.Fail();
    s.Press(Eq(theirs, mine) ? s.Away() : s.TowardTieLeft());
}

// The jump is pressed on the AI state's beat, for that one step.
void RunToDeath(const ActionStep& s) {
    s.ReleaseAll();
    const double leading = RealOf(obj::Match, kslVar_leadingPlayerIndex);
    if (!(s.HasOpponent() && !Gt(s.counter, 60) && Eq(leading, otherPlayerIndex(Value(s.index))))) {
        return s.Fail();
    }
    switch (Int(s.index)) {
    case 1: s.Press(kRight); break;
    case 2: s.Press(kLeft); break;
    default: break;
    }
    if (OnBeat(Real(s.self, kslVar_stateCounter), s.beat)) s.Press(kJump);
}

}  // namespace ksl::ai
