#include "ai/AttackActions.h"

#include <cmath>

#include "ai/BrainQueries.h"
#include "fencer/FencerStatesAndStances.h"
#include "modes/PositionAndContactQueries.h"

namespace ksl::ai {

namespace {

constexpr double kKicking = 45;  // a kick in progress: a state without a name

bool UnderLowArea(const ActionStep& s, double fencer) { return playerUnderLowArea(s.self, s.other, fencer); }

}  // namespace

// Within reach the fist is tapped on every fourth step (not the beat), so it
// is down for four steps and up for four.
void Punch(const ActionStep& s) {
    if (!firstMoveMade(s.self, s.other)) return s.Fail();
    const double state = s.Mine(kslVar_state);
    if (!s.OnGround() || Eq(state, st::hitInFace)) return s.Fail();
    if (Eq(state, st::secondPunching)) return s.Succeed();
    if (!s.HasOpponent() || !BareHanded(s.player)) return s.Succeed();
    if (Eq(s.Theirs(kslVar_state), kKnockedDown) || !BareHanded(s.opponent)) return s.Succeed();
    s.Release({kUp, kDown, kLeft, kRight, kJump});
    if (Lt(s.dist, 28) && IsZero(Mod(s.counter, 4))) s.Tap(kAttack);
    s.Press(s.Toward());
    s.JumpObstacles();
}

void Kick(const ActionStep& s) {
    s.ReleaseAll();
    if (s.OnGround() && !Gt(s.dist, 64) && !Eq(s.Mine(kslVar_state), kKicking) && s.HasOpponent()) return;
    s.Succeed();
}

// An opponent in the air fails the action, yet this last step still closes
// in; a sword held low fails it at once. Up is kept.
void SweepKick(const ActionStep& s) {
    if (!firstMoveMade(s.self, s.other)) return s.Fail();
    s.Release({kLeft, kRight, kAttack, kJump, kDown});
    if (Eq(s.Mine(kslVar_state), st::sweepKick) || !s.HasOpponent()) return s.Succeed();
    if (!True(s.Theirs(kslVar_onGround))) s.Fail();
    if (Armed(s.opponent) && Eq(s.Theirs(kslVar_stance), st::loStance)) return s.Fail();
    s.Press(s.TowardTieLeft());
    if (Lt(s.dist, 54)) {
        s.Press(kDown);
        if (Lt(s.dist, 32)) s.Tap(kAttack);
    }
}

// Up stays held; attack goes down in the step that throws and up in the
// next. A brawler skips the ceiling tests and throws whenever it is not
// rising.
void ThrowSword(const ActionStep& s) {
    if (!firstMoveMade(s.self, s.other)) return s.Fail();
    s.Release({kLeft, kRight, kDown});
    s.Press(kUp);
    if (!Armed(s.player) || Gt(s.counter, 180)) return s.Succeed();
    if (!s.HasOpponent()) return s.Fail();
    const bool brawler = Eq(Real(s.self, kslVar_personality), aiCharBrawlOnly);
    if (!brawler && (UnderLowArea(s, s.opponent) || UnderLowArea(s, s.player))) return s.Fail();
    if (s.Down(kAttack)) {
        s.Release(kAttack);
        return;
    }
    s.JumpObstacles();
    const double y = s.Mine(kslVar_y), oy = s.Theirs(kslVar_y), vspd = s.Mine(kslVar_vspd);
    bool throwNow = false;
    if (Lt(std::fabs(oy - y), 11)) {
        throwNow = true;
    } else if (s.OnGround()) {
        s.Tap(kJump);
    } else {
        s.Press(kJump);
        throwNow = Lt(oy, y) && Gt(vspd, 0);
    }
    if (!throwNow && !Lt(vspd, 0) && brawler) throwNow = true;
    if (throwNow) {
        s.Press(kUp);
        s.Press(kAttack);
    }
}

}  // namespace ksl::ai
