#include "ai/SpacingActions.h"

#include <cmath>

#include "ai/FencingTactics.h"
#include "fencer/FencerStatesAndStances.h"
#include "match/GeneralUtilities.h"

namespace ksl::ai {

namespace {

constexpr double kNearLedge = 48;

// The Ledge nearest to the fencer's origin, or noone.
double NearestLedge(const ActionStep& s) {
    return Call(kslFunc_instance_nearest, s.self, s.other, s.Mine(kslVar_x), s.Mine(kslVar_y), obj::Ledge).Real();
}
bool Solid(const ActionStep& s, double x, double y) {
    return Call(kslFunc_position_meeting, s.self, s.other, x, y, obj::BlockParent).True();
}

}  // namespace

// Ground is looked for 32 pixels ahead and 4 below the origin; the facing
// of a fencer at the opponent's very x is 0, so it looks at its own place.
void ApproachEdge(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Fail();
    const double x = s.Mine(kslVar_x);
    const double facing = getFacingFromXtoX(x, s.Theirs(kslVar_x));
    if (!Solid(s, x + 32 * facing, s.Mine(kslVar_y) + 4)) {
        idealStance(s.self, s.other, s.player, st::medStance);
        return s.Succeed();
    }
    const double ledge = NearestLedge(s);
    if (Eq(ledge, kNoone)) return;
    if (Gt(std::fabs(Field(ledge, kslVar_x) - x), kNearLedge) || (s.Beat(2) && s.Roll(60))) {
        s.Press(Eq(facing, 1) ? kRight : kLeft);
    }
}

void BackOff(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Fail();
    if (Lt(s.dist, 120) && Lt(s.counter, 240)) {
        s.Press(s.Away());
        s.JumpObstacles();
        return;
    }
    s.Succeed();
}

// With a ledge in the room it ends within two steps; without one it waits
// for a beat and a roll, or 180 steps, and fails.
void StepBackFromLedge(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Fail();
    const double ledge = NearestLedge(s);
    if (!Eq(ledge, kNoone)) {
        if (!(Lt(std::fabs(Field(ledge, kslVar_x) - s.Mine(kslVar_x)), kNearLedge) && s.Beat(2) && s.Roll(60))) {
            return s.Succeed();
        }
        s.Press(kBack);
    }
    if (Gt(s.counter, 180) || (s.Beat(2) && s.Roll(60))) s.Fail();
}

// The 240 steps are the AI state's; a missing opponent leaves the distance
// at 10000, so the action then succeeds at once. A success on the off-beat
// still steps the obstacle jump.
void BackOffGuarded(const ActionStep& s) {
    s.ReleaseAll();
    const double stateCounter = Real(s.self, kslVar_stateCounter);
    if (!(Lt(s.dist, 80) && Lt(stateCounter, 240))) return s.Succeed();
    if (OnBeat(stateCounter, 2 * s.beat) && s.Roll(70)) s.Press(kBack);
    if (Gt(s.dist, 48) && !OnBeat(stateCounter, 3.5 * s.beat) && s.Roll(3) &&
        !Solid(s, s.Mine(kslVar_x), s.Mine(kslVar_y) - 26 - 64) && s.Beat(1) && s.Roll(70)) {
        s.Press(kBack);
    }
    if (s.OffBeat(4) && s.Roll(10)) s.Succeed();
    s.JumpObstacles();
}

// In the air within reach it keeps walking until it lands.
void GetRatherClose(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Fail();
    if (Lt(s.dist, 72) && s.OnGround()) return s.Succeed();
    s.Press(s.Toward());
    s.JumpObstacles();
    if (Gt(s.counter, 180)) s.Fail();
}

}  // namespace ksl::ai
