#include "ai/DefensiveActions.h"

#include <algorithm>
#include <cmath>

#include "ai/FencingTactics.h"
#include "fencer/FencerStatesAndStances.h"

namespace ksl::ai {

// The back-step and the stance run in every step, also the last; the
// back-step's divisor never falls below 1, so a short beat steps back in
// every step.
void BlockDiveKick(const ActionStep& s) {
    s.ReleaseAll();
    if (!s.HasOpponent()) return s.Fail();
    const double divisor = std::max(1.0, Round(0.25 * s.beat));
    if (Eq(Round(Mod(s.counter, divisor)), 0)) s.Press(kBack);
    if (s.Beat(1)) idealStance(s.self, s.other, s.player, st::hiStance);
    if (True(s.Theirs(kslVar_onGround)) || !s.OnGround()) return s.Succeed();
    if (Gt(s.counter, 180) || !Armed(s.player)) return s.Fail();
    const double x = s.Mine(kslVar_x), y = s.Mine(kslVar_y);
    const double above = Call(kslFunc_point_distance, s.self, s.other, x, y - 26, s.Theirs(kslVar_x),
                              s.Theirs(kslVar_y))
                             .Real();
    if (Lt(above, 48) && Lt(s.dist, 24) && !Eq(Real(s.self, kslVar_personality), aiCharNoThrow)) {
        s.Press(kUp);
        s.Press(kAttack);
    }
}

// Its last step, with no sword to fear, leaves the buttons as they were.
void BlockThrownSword(const ActionStep& s) {
    const double sword = Real(s.self, kslVar_flyingSword);
    if (Eq(sword, kNoone)) return s.Succeed();
    s.ReleaseAll();
    const double swordX = Field(sword, kslVar_x), swordY = Field(sword, kslVar_y);
    const double x = s.Mine(kslVar_x), y = s.Mine(kslVar_y);
    if (Armed(s.player)) {
        if (Eq(s.Mine(kslVar_state), st::fencing)) {
            if (Lt(swordY, Field(s.Mine(kslVar_weapon), kslVar_y) - 3)) {
                idealStance(s.self, s.other, s.player, st::hiStance);
            }
            return;
        }
        if (!s.OnGround() && Lt(std::fabs(swordY - y), 40) && Lt(std::fabs(swordX - x), 72)) s.Succeed();
        return;
    }
    if (Lt(swordY, y - 14)) s.Press(kDown);
    else if (Lt(std::fabs(swordX - x), 64)) s.Press(kJump);
}

}  // namespace ksl::ai
