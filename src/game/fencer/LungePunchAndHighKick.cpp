/*
 * Poses a fencer for a ground attack, advances the animation and requests a stance when it has
 * played out. The lunge and the punch return to the stance that fits the hand, the high kick to
 * the unarmed one. The punch and the kick end the frame early when the fencer is airborne, while
 * the lunge carries on. Attack input can chain a bare-handed punch into a second one.
 */
#include "fencer/LungePunchAndHighKick.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/MotionUtilities.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "input/ButtonQueries.h"
#include "modes/PositionAndContactQueries.h"

namespace ksl {

namespace {

constexpr double kLungeSpeed = 0.7;
constexpr double kStuckLunge = 0.25;  // a lunge with a blade in its own body plays this much slower
constexpr double kSecondPunchAfter = 4;

}  // namespace

void lunging(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), 0.3);
    body::SpriteByStance(self, other, {spr::sManSwordAttackHi, spr::sManSwordAttackLo, spr::sManSwordAttackMed});
    tryToStomp(self, other);
    if (!Is(self, kslVar_onGround)) grabLedgeOrFall(self, other);  // and the thrust goes on in the air
    // Tested before the animation advances, so a throw can still replace the lunge in its last
    // frame.
    if (body::ThrowCombo(self, other)) {
        set_nextState(self, other, st::throwingWeapon);
        return;
    }
    // With a blade in the body the step is 0.7 * 0.25 = 0.175 images a frame, so the lunge takes
    // four times as long.
    const double speed = kLungeSpeed * (Is(self, kslVar_swordCollision) ? kStuckLunge : 1);
    if (frameSpeedLoop(self, other, speed, false)) {
        set_nextState(self, other, body::StanceForHand(self, other));
    }
}

void punching(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), 0.2);
    tryToPunchTween(self, other);
    setFleshSprite(self, other, spr::sManNoWeaponAttackPunch);
    if (body::Airborne(self, other)) return;
    // A missing weapon instance counts as an empty hand.
    const bool armed = body::HasWeapon(self, other);
    if (frameSpeedLoop(self, other, 1, false)) {
        set_nextState(self, other, body::StanceForHand(self, other));
        return;
    }
    // The sword butt stops here, without a stomp or a second punch. A bare hand must be past image
    // 4, and because the end was tested above, a press in the last frame no longer chains.
    if (armed || !Gt(Real(self, kslVar_frame), kSecondPunchAfter)) return;
    tryToStomp(self, other);
    if (body::Pressed(self, other, body::kAttack)) set_nextState(self, other, st::secondPunching);
}

void highKick(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManHiKick);
    if (body::Airborne(self, other)) return;
    if (frameSpeedLoop(self, other, 1, false)) {
        set_nextState(self, other, st::unarmedStance);
    } else {
        // The kick slides to a stop without reversing: a speed of 0.25 goes to 0.15, 0.05 and then
        // 0.
        applyHorizontalFriction(self, other, 0.1);
    }
}

}  // namespace ksl
