#include "ai/DiveKickAndFinishingActions.h"

#include <cmath>

#include "ai/BrainQueries.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/MotionUtilities.h"
#include "modes/PositionAndContactQueries.h"

namespace ksl::ai {

namespace {

constexpr double kAim = 50;         // degrees below the level line to the point behind the back
constexpr double kRunIn = 100;      // jumps from this close
constexpr double kKickReach = 32;   // kicks from this close whatever the angle
constexpr double kCeiling = 20 + 64;
constexpr double kFinishingReach = 24;  // strikes a fallen opponent this close, along x and along y

}  // namespace

// On the ground it taps jump until airborne; in the air it holds jump,
// drifts to keep the aim near 50 degrees and kicks inside the window. A fall
// outside the window ends this jump's chance, in success.
void DiveKick(const ActionStep& s) {
    if (!firstMoveMade(s.self, s.other)) return s.Fail();
    const double state = s.Mine(kslVar_state);
    if (Eq(state, st::diveKick) || Eq(state, st::diveKickOver) || Eq(state, st::DiveKickSkid)) return s.Succeed();
    if (!s.HasOpponent()) return s.Fail();
    if (playerUnderLowArea(s.self, s.other, s.opponent) || playerUnderLowArea(s.self, s.other, s.player)) {
        return s.Fail();
    }
    s.ReleaseAll();
    const double x = s.Mine(kslVar_x), y = s.Mine(kslVar_y);
    const double ox = s.Theirs(kslVar_x), oy = s.Theirs(kslVar_y);
    if (s.OnGround()) {
        if (Gt(s.dist, kRunIn)) {
            s.Press(s.Toward());
            s.JumpObstacles();
        } else if (Call(kslFunc_position_meeting, s.self, s.other, x, y - kCeiling, obj::BlockParent).True()) {
            s.Fail();
        } else if (!s.Down(kJump)) {
            s.Press(kJump);
        }
        return;
    }
    s.Press(kJump);
    const double level = Call(kslFunc_point_direction, s.self, s.other, x, y, ox, y).Real();
    const double target = Call(kslFunc_point_direction, s.self, s.other, x, y,
                               ox - 8 * s.Theirs(kslVar_facingXScale), oy - 13)
                              .Real();
    const double aim = std::fabs(tween(level, target));
    const double reach = Call(kslFunc_point_distance, s.self, s.other, x, y, ox, oy - 11).Real();
    const double off = std::fabs(aim - kAim);
    if (Gt(off, 2)) s.Press(Lt(aim, kAim) ? kForward : kBack);
    bool kick = false;
    if (Lt(reach, kKickReach)) {
        kick = true;
    } else if (!Lt(s.Mine(kslVar_vspd), 0)) {
        if (!(Lt(off, 45) && Lt(y, oy))) return s.Succeed();
        kick = true;
    } else {
        kick = Lt(off, 30) && Lt(y, oy);
    }
    if (kick) {
        s.Press(kAttack);
        s.Press(s.TowardTieLeft());
    }
}

// The attack button is kept between steps, so that the tap alternates. An
// opponent lying on a floor above or below is out of reach however near
// along x: the fencer walks on (off the ledge, or up to it) instead of
// striking at the air.
void FinishHim(const ActionStep& s) {
    if (Eq(s.Mine(kslVar_state), kKnockedDown)) return s.Fail();
    if (!s.HasOpponent() || !Eq(s.Theirs(kslVar_state), kKnockedDown)) return s.Succeed();
    s.Release({kLeft, kRight, kUp, kDown, kJump});
    const double rise = std::fabs(s.Theirs(kslVar_y) - s.Mine(kslVar_y));
    if (Lt(s.dist, kFinishingReach) && Lt(rise, kFinishingReach)) {
        s.Tap(kAttack);
        return;
    }
    s.Press(s.Toward());
    s.JumpObstacles();
}

}  // namespace ksl::ai
