/*
 * Moves and attacks a fencer whose hands are empty. The stance is the hub: it leads to crawling,
 * running, jumping, a stomp or a punch, while the second punch plays out back into it and the
 * sweep kick into a crawl. The sweep also acts on the opponent, whose next state it may set.
 */
#include "fencer/UnarmedStanceSecondPunchAndSweepKick.h"

#include <cmath>

#include "ai/BrainCore.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "input/ButtonQueries.h"
#include "match/PlayerQueries.h"
#include "modes/PositionAndContactQueries.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kStep = 4, kFriction = 0.035;  // an empty hand steps harder than a sword
constexpr double kUnarmedHeldToRun = 7;                // a direction held longer than this runs
constexpr double kUnarmedRumble = 0.3;
constexpr double kKnockOffFrame = 5;
constexpr double kLedgeReachX = 18, kLedgeReachY = 32;

// The sweep reaches down to an opponent hanging from a ledge just below
// the kicker's feet.
void KnockOffTheLedge(CInstance* self, CInstance* other) {
    // The frame advances in fractions, so it is rounded before the comparison. In steps of 0.7
    // from 0 it passes 4.2, 4.9 and 5.6, and only 4.9 rounds to 5.
    if (!Eq(Call(kslFunc_round, self, other, Real(self, kslVar_frame)).Real(), kKnockOffFrame)) return;
    const double opponent = findManByPlayerIndex(self, other, findOppositeIndex(Real(self, kslVar_playerIndex)));
    if (Eq(opponent, kNoone) || !Eq(RealOf(opponent, kslVar_state), st::hangingOnEdge)) return;
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double ox = RealOf(opponent, kslVar_x), oy = RealOf(opponent, kslVar_y);
    // Since y grows downward, a larger y is lower. A kicker at (100, 200) reaches an opponent at
    // (110, 225): 10 is under 18, 25 is under 32, and 225 lies below 200.
    if (Lt(std::fabs(x - ox), kLedgeReachX) && Lt(std::fabs(y - oy), kLedgeReachY) && Gt(oy, y)) {
        set_nextStateOf(self, other, opponent, st::dropDown);
    }
}

}  // namespace

void unarmedStance(CInstance* self, CInstance* other, StateCall&) {
    if (Airborne(self, other)) return;
    frameSpeedLoop(self, other, 0.4, true);
    // The speed is read before this frame's step, so the sprite follows the motion left by the
    // previous frame.
    setFleshSprite(self, other, Eq(Real(self, kslVar_hspd), 0) ? spr::sManNoWeaponStand : spr::sManNoWeaponForward);
    updateTurnAroundTimer(self, other);
    // Crawling wins over everything below: in this frame there is no step, and the run counter
    // does not advance.
    if (Held(self, other, kDown)) return set_nextState(self, other, st::crawl);
    stepLeftAndRightAccelFric(self, other, kStep, kFriction);
    CountRunButtonHeld(self, other);
    if (Gt(Real(self, kslVar_runButtonHeldCounter), kUnarmedHeldToRun)) {
        set_nextState(self, other, st::run);
    } else if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::jumpUp);
    } else if (Pressed(self, other, kAttack) && !tryToStomp(self, other)) {
        set_nextState(self, other, st::punching);
    }
}

void secondPunching(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kUnarmedRumble);
    tryToPunchTween(self, other);
    setFleshSprite(self, other, spr::sManNoWeaponAttackPunchFollowup);
    PlayOutOnTheGround(self, other, 1, st::unarmedStance);
}

void sweepKick(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kUnarmedRumble);
    setFleshSprite(self, other, spr::sManSweepTheLeg);
    // Tested before the animation is played on, so it sees the frame as it stood on entering this
    // call.
    KnockOffTheLedge(self, other);
    PlayOutOnTheGround(self, other, 0.7, st::crawl);
}

}  // namespace ksl
