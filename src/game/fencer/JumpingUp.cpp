/*
 * Runs one frame of a fencer's rise and requests the state that follows it. jumpUp picks the pose
 * from the speed, then tests the throw combo, the end of the rise and the buttons in that order,
 * and the first request ends the frame. jumpUpWeaponCocked holds one pose and tests the end of the
 * rise before the buttons. A rising fencer has a negative vspd, so a value above 0 means the fall
 * has begun.
 */
#include "fencer/JumpingUp.h"

#include "fencer/Facing.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "modes/GameVariants.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kReleasedJumpDamping = 0.96;

// Straight up, a roll near the top of a fast jump, flying forward, or the
// plain jump holding its image.
void JumpPose(CInstance* self, CInstance* other) {
    // At speed 3 a rise of 5 shows the forward flight and a rise of 3 the roll; at speed 1.5
    // neither fits and the plain jump shows.
    const double speed = Speed(self), rise = std::fabs(Real(self, kslVar_vspd));
    if (Lt(speed, 1)) {
        setFleshSprite(self, other, spr::sManJumpUp);
        frameSpeedLoop(self, other, 1, false);
    } else if (Gt(speed, 2) && Lt(rise, 4)) {
        setFleshSprite(self, other, spr::sManJumpRoll);
        frameSpeedLoop(self, other, 0.8, true);
    } else if (Gt(speed, 2)) {
        setFleshSprite(self, other, spr::sManJumpForward);
        frameSpeedLoop(self, other, 0.6, false);
    } else {
        setFleshSprite(self, other, spr::sManJump);
    }
}

}  // namespace

void cockDiveKickOrSteer(CInstance* self, CInstance* other) {
    if (Held(self, other, kUp) && HasWeapon(self, other) && !throwsDisabled(self, other)) {
        PlayAtFencer(self, other, snd::sfxSwordCockRing);
        set_nextState(self, other, st::dropDownWeaponCocked);
        return;
    }
    // Up held with a weapon has already returned above, so cocking wins over an attack pressed in
    // the same frame, unless throws are disabled.
    if (!divekicksDisabled(self, other) && Pressed(self, other, kAttack)) {
        set_nextState(self, other, st::diveKick);
        return;
    }
    Steer(self, other);
}

void aimCockedOrDrop(CInstance* self, CInstance* other) {
    // The release is tested first, so an attack pressed in the frame that lets go of up throws
    // nothing.
    if (!Held(self, other, kUp)) {
        set_nextState(self, other, st::dropDown);
    } else if (Pressed(self, other, kAttack)) {
        set_nextState(self, other, st::throwingWeaponMidAir);
    } else {
        // The drawn-back sword keeps pointing at the opponent.
        Steer(self, other);
        faceOpponent(self, other);
    }
}

void jumpUp(CInstance* self, CInstance* other, StateCall&) {
    JumpPose(self, other);
    if (HasWeapon(self, other) && ThrowCombo(self, other)) {
        set_nextState(self, other, st::throwingWeaponMidAir);
        return;
    }
    // Repeated each frame without the button, this shortens the jump gradually: a vspd of -5
    // becomes -4.8, then -4.608. It never changes the sign, so it cannot start the fall by itself.
    if (!Held(self, other, kJump)) Set(self, kslVar_vspd, Real(self, kslVar_vspd) * kReleasedJumpDamping);
    if (Gt(Real(self, kslVar_vspd), 0)) {
        set_nextState(self, other, st::dropDown);
        return;
    }
    cockDiveKickOrSteer(self, other);
}

void jumpUpWeaponCocked(CInstance* self, CInstance* other, StateCall&) {
    // Set back every frame, so the throw sprite does not play while the sword is only drawn back.
    Set(self, kslVar_frame, 0);
    setFleshSprite(self, other, spr::sManThrowMidAir);
    if (Gt(Real(self, kslVar_vspd), 0)) {
        set_nextState(self, other, st::dropDownWeaponCocked);
        return;
    }
    aimCockedOrDrop(self, other);
}

}  // namespace ksl
