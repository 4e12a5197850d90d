#include "ai/WallWeaponAndTauntActions.h"

#include <cmath>

#include "ai/BrainQueries.h"
#include "fencer/FencerStatesAndStances.h"
#include "match/PlayerQueries.h"

namespace ksl::ai {

namespace {

constexpr double kHangingOnWall = 62;  // a wall state without a name: the climb has failed

bool OnWall(const ActionStep& s) { return playerIsOnWall(s.self, s.other, s.player); }

}  // namespace

// Jump is left alone except by the hops: the fencer crouches for eight
// steps, then taps jump whenever it stands.
void BunnyHopTaunt(const ActionStep& s) {
    s.Release({kLeft, kRight, kUp});
    s.Press(kDown);
    s.Release(kAttack);
    if (Gt(std::fabs(s.Mine(kslVar_hspd)), 0.2)) s.Press(kForward);
    if (Gt(s.counter, 7) && s.OnGround()) s.Tap(kJump);
    s.JumpObstacles();
    if (Gt(s.counter, 60) || (s.Beat(2) && s.Roll(10))) s.Succeed();
}

// Left and right are never released: forward holds into the wall, and the
// grid stays as it is when the climb ends.
void ClimbWall(const ActionStep& s) {
    if (!OnWall(s)) return s.Succeed();
    s.Press(kForward);
    const double state = s.Mine(kslVar_state);
    if (Eq(state, st::runUpWall)) {
        s.Release({kUp, kDown, kAttack, kJump});
    } else if (Eq(state, st::hangingOnEdge)) {
        s.Tap(kJump);
        s.Succeed();
    } else if (Eq(state, kHangingOnWall)) {
        s.Press(kJump);
        s.Fail();
    }
}

// The pickup itself is the fencer's, when down is held over the sword; the
// action sees the sword in hand in the step after.
void FindWeapon(const ActionStep& s) {
    if (!BareHanded(s.player)) return s.Succeed();
    s.ReleaseAll();
    const double pickup = playerFindClosestWeaponSafeFrom(s.self, s.other, s.player, s.opponent);
    if (Eq(pickup, kNoone)) return s.Fail();
    const double x = s.Mine(kslVar_x), px = Field(pickup, kslVar_x);
    if (Lt(std::fabs(px - x), 48)) s.Press(kDown);
    s.Press(Lt(px, x) ? kLeft : kRight);
    s.JumpObstacles();
}

void GetOffWall(const ActionStep& s) {
    if (!OnWall(s)) return s.Succeed();
    s.Release({kLeft, kRight, kUp, kDown, kJump});
}

}  // namespace ksl::ai
