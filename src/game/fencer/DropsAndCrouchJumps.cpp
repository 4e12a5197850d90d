/*
 * Runs one frame of the states in which a fencer rises or falls without attacking. The two rises
 * share CrouchRise and pass into crouchDropDown once the fencer starts down, while the backflip
 * passes into dropDown. Both falls test for the lowest platform first, then the sword, then the
 * ground, and steer only while still in the air. Drawing the sword back leads to
 * dropDownWeaponCocked, which keeps it drawn on landing by going to runWeaponCocked.
 */
#include "fencer/DropsAndCrouchJumps.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/JumpingUp.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/MotionUtilities.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "modes/GameVariants.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kLandingVolume = 0.8;

// Up held with the held weapon's own type a sword, throws allowed.
bool CocksTheSword(CInstance* self, CInstance* other) {
    return Held(self, other, kUp) && HoldsSword(self) && !throwsDisabled(self, other);
}

// The rise out of a crouch or away from a ledge, in its own sprite.
void CrouchRise(CInstance* self, CInstance* other, double sprite) {
    setFleshSprite(self, other, sprite);
    frameSpeedLoop(self, other, 0.4, true);
    // Cocking is tested before the turn of the jump, so on the frame the fall begins a drawn sword
    // wins over crouchDropDown.
    if (CocksTheSword(self, other)) {
        set_nextState(self, other, st::dropDownWeaponCocked);
        return;
    }
    // y grows downward, so a positive vspd is falling; at exactly 0, the top of the jump, the
    // fencer still steers.
    if (Gt(Real(self, kslVar_vspd), 0)) {
        set_nextState(self, other, st::crouchDropDown);
    } else {
        Steer(self, other);
    }
}

}  // namespace

void backflip(CInstance* self, CInstance* other, StateCall&) {
    // Gravity is applied by this body itself, at 0.33 a frame.
    applyGravity(self, other, 0.33);
    setFleshSprite(self, other, spr::sManBackflip);
    // The ground is not tested here: a flip that touches down plays to its end, and dropDown then
    // deals with the landing.
    if (frameSpeedLoop(self, other, 0.6, false)) set_nextState(self, other, st::dropDown);
}

// Silent below the lowest platform, unlike the ordinary fall.
void crouchDropDown(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManCrouchFall);
    // Comes first so that no throw, cocking or landing can hold back the head-first fall.
    if (pastLowestPlatform(self, other)) {
        set_nextState(self, other, st::fallingHeadFirst);
        return;
    }
    if (CocksTheSword(self, other)) {
        set_nextState(self, other, st::dropDownWeaponCocked);
        return;
    }
    frameSpeedLoop(self, other, 0.4, true);
    if (Is(self, kslVar_onGround)) {
        // landSlidingOrCrawling reports whether it took the landing; the crawl is the fallback
        // when it did not.
        if (!landSlidingOrCrawling(self, other)) set_nextState(self, other, st::crawl);
    } else {
        Steer(self, other);
    }
}

void crouchJumpUp(CInstance* self, CInstance* other, StateCall&) { CrouchRise(self, other, spr::sManCrouchJump); }

void dropDown(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManFall);
    if (pastLowestPlatform(self, other)) {
        PlayAtFencer(self, other, snd::sfxFallPastLast);
        set_nextState(self, other, st::fallingHeadFirst);
        return;
    }
    // Ahead of the ground test, so a combo on the landing frame throws instead of skidding.
    if (HasWeapon(self, other) && ThrowCombo(self, other)) {
        set_nextState(self, other, st::throwingWeaponMidAir);
        return;
    }
    frameSpeedLoop(self, other, 0.4, true);
    if (Is(self, kslVar_onGround)) {
        // Every landing without down held skids.
        if (!landSlidingOrCrawling(self, other)) {
            // Must stand before the play call, as the volume is set through a global for the next
            // sound.
            SetGlobal(kslVar_nextSoundVolume, kLandingVolume);
            PlayAtFencer(self, other, snd::sfxLand2);
            set_nextState(self, other, st::DiveKickSkid);
        }
        return;
    }
    // Reached only in the air, since a landing has already returned.
    cockDiveKickOrSteer(self, other);
}

void dropDownWeaponCocked(CInstance* self, CInstance* other, StateCall&) {
    // Holds the throw sprite on its first image, so the sword stays drawn back until another state
    // takes over.
    Set(self, kslVar_frame, 0);
    setFleshSprite(self, other, spr::sManThrowMidAir);
    if (Is(self, kslVar_onGround)) {
        set_nextState(self, other, st::runWeaponCocked);
        return;
    }
    aimCockedOrDrop(self, other);
}

void edgeJump(CInstance* self, CInstance* other, StateCall&) { CrouchRise(self, other, spr::sManEdgeJump); }

}  // namespace ksl
