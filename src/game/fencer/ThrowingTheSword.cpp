/*
 * Plays the throw on the ground and in the air, and lets go of the sword partway through the
 * animation. Both bodies share Release, which they reach only in frames where the throw neither
 * breaks off nor ends. The ground throw ends in a run, the air throw in a headfirst fall.
 */
#include "fencer/ThrowingTheSword.h"

#include "fencer/DroppingThrowingAndDisarming.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/RunningAndStepping.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonQueries.h"

namespace ksl {

namespace {

constexpr double kThrowRumble = 0.3, kAnimation = 0.7, kReleaseImage = 3;
constexpr double kAirAccel = 0.25, kAirFriction = 0.1;

// Once, in the first frame past the release image, while a sword is in the
// hand (a type that is not a number counts as one).
void Release(CInstance* self, CInstance* other) {
    if (!Gt(Real(self, kslVar_frame), kReleaseImage)) return;
    // The frame stays past the release image until the animation ends, so this test is what keeps
    // later frames from throwing again.
    if (Eq(get_weapon_type(self, other), fistWeapon)) return;
    throwSword(self, other);
}

}  // namespace

void throwingWeapon(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kThrowRumble);
    setFleshSprite(self, other, spr::sManThrowStanding);
    // Losing the ground leaves the body before the animation advances, so nothing is released in
    // that frame.
    if (body::Airborne(self, other)) return;
    if (frameSpeedLoop(self, other, kAnimation, false)) {
        set_nextState(self, other, st::run);
    } else {
        Release(self, other);
    }
}

void throwingWeaponMidAir(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kThrowRumble);
    setFleshSprite(self, other, spr::sManThrowMidAir);
    // Landing is tested before the release: a fencer who touches down first gets up without having
    // thrown in that frame.
    if (Is(self, kslVar_onGround)) {
        set_nextState(self, other, st::gettingUp);
        return;
    }
    if (frameSpeedLoop(self, other, kAnimation, false)) {
        set_nextState(self, other, st::fallingHeadFirst);
        return;
    }
    Release(self, other);
    moveLeftAndRightAccelFric(self, other, kAirAccel, kAirFriction);
}

}  // namespace ksl
