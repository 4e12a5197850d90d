#include "fencer/StabbedStates.h"

#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/SwordImpacts.h"
#include "input/ButtonQueries.h"
#include "match/PlayerQueries.h"
#include "presentation/DrawingEffectScripts.h"

namespace ksl {

namespace {

constexpr double kStabbedRumble = 0.5;
constexpr double kFramesOffTheBlade = 6;  // one more frame without it collapses
constexpr double kDryFrames = 10;         // no blood flows before the state's eleventh frame
constexpr double kLongestStand = 600;
constexpr double kCollapseSpeed = 0.6;

// Counts the frames since the blade left the body; true when it has been
// out long enough and `collapse` is requested.
bool CameOffTheBlade(CInstance* self, CInstance* other, double collapse) {
    if (Is(self, kslVar_swordCollision)) {
        Set(self, kslVar_stabCounter, 0);
        return false;
    }
    Add(self, kslVar_stabCounter, 1);
    if (!Gt(Real(self, kslVar_stabCounter), kFramesOffTheBlade)) return false;
    set_nextState(self, other, collapse);
    return true;
}

// Up to `attempts` drops at the blade's height, in the body's colour.
void Bleed(CInstance* self, CInstance* other, double opponent, double attempts) {
    for (double n = 0; n < attempts; ++n) {
        if (!Gt(Real(self, kslVar_stateCounter), kDryFrames)) continue;
        const double bladeY = RealOf(RealOf(opponent, kslVar_weapon), kslVar_y);
        bleed_at_pos_color(self, other, Real(self, kslVar_x), bladeY + 1,
                           RealOf(Real(self, kslVar_flesh), kslVar_image_blend));
    }
}

double Opponent(CInstance* self, CInstance* other) { return playerGetOtherPlayer(self, other, Id(self)); }

}  // namespace

void stabbedDucking(CInstance* self, CInstance* other, StateCall& call) {
    setRumble(Real(self, kslVar_playerIndex), kStabbedRumble);
    setFleshSprite(self, other, spr::sManHitCrawl);
    if (!Is(self, kslVar_onGround)) return set_nextState(self, other, st::fallingDead);
    if (CameOffTheBlade(self, other, st::duckingCollapse)) return;
    const double opponent = Opponent(self, other);
    if (Eq(opponent, kNoone)) {
        call.countFrame = false;  // alone on the floor, the state's clock stands still
        return;
    }
    // One attempt per whole pixel the blade moved.
    Bleed(self, other, opponent, std::trunc(getPushedBySword(self, other)));
}

void stabbedMidAir(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kStabbedRumble);
    setFleshSprite(self, other, spr::sManMidAirCollapse);
    if (Is(self, kslVar_onGround)) return set_nextState(self, other, st::stabbedStanding);
    if (CameOffTheBlade(self, other, st::fallingDead)) return;
    if (frameSpeedLoop(self, other, kCollapseSpeed, false)) set_nextState(self, other, st::fallingDead);
}

void stabbedStanding(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kStabbedRumble);
    body::SpriteByStance(self, other, {spr::sManHitHi, spr::sManHitLo, spr::sManHitMed});
    if (!Is(self, kslVar_onGround)) return set_nextState(self, other, st::fallingDead);
    if (CameOffTheBlade(self, other, st::standingCollapse)) return;
    if (Gt(Real(self, kslVar_stateCounter), kLongestStand)) {
        return set_nextState(self, other, st::standingCollapse);
    }
    // Nobody left to hold the blade, or both hit at once: down at once.
    const double opponent = Opponent(self, other);
    if (Eq(opponent, kNoone) || AlreadyStabbedOrCollapsing(self, other, opponent)) {
        return set_nextState(self, other, st::standingCollapse);
    }
    getPushedBySword(self, other);
    // A still blade lets up to 3 drops fall; each pixel it moves, 5 more.
    const double sword = RealOf(opponent, kslVar_weapon);
    const double moved = std::fabs(RealOf(sword, kslVar_x) - RealOf(sword, kslVar_previousX));
    const double most = std::trunc(moved * 5 + 3);
    Bleed(self, other, opponent, Call(kslFunc_irandom_range, self, other, 0, most).Real());
}

void standingCollapse(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, Real(self, kslVar_collapseAnimation));
    Set(self, kslVar_hspd, 0);
    if (!Is(self, kslVar_onGround)) return set_nextState(self, other, st::fallingDead);
    if (frameSpeedLoop(self, other, kCollapseSpeed, false)) set_nextState(self, other, st::evaporate);
}

}  // namespace ksl
