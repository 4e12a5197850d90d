/*
 * Turns left and right input into changes of hspd; the position itself is moved later by the
 * physics end step. Held movement brakes, turns and accelerates on each call, while footwork adds
 * one impulse per press with a footstep sound and leaves the facing alone. Neither limits the
 * speed it builds up, so a caller that needs a limit applies a clamp separately.
 */
#include "fencer/RunningAndStepping.h"

#include "fencer/Facing.h"
#include "fencer/MotionUtilities.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonChecks.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kStepLeft = 0, kStepRight = 1;
constexpr double kFistWeapon = 1;
constexpr double kUnarmedRun = 2.9, kArmedRun = 2.5;
constexpr double kFootworkStep = 2, kContinuingStep = 1.8;  // stepLeftAndRight's own sizes
constexpr double kFootstepVolume = 0.5;
constexpr double kTurnAroundPeriod = 10;

bool HeldToStep(CInstance* self, CInstance* other, double button) {
    return checkPlayerIndexButtonDown(self, other, Real(self, kslVar_playerIndex), button);
}

bool Pressed(CInstance* self, CInstance* other, double button) {
    return checkPlayerIndexButtonPressed(self, other, Real(self, kslVar_playerIndex), button);
}

// One step toward dir (1 right, -1 left): half a step against the motion,
// three quarters from rest, `continuing` steps along it.
void Impulse(CInstance* self, double dir, double step, double continuing) {
    // Positive when already moving toward dir, negative when moving against it. With step 2 toward
    // the right, an hspd of -1 becomes 0, rest becomes 1.5, and 1 becomes 1 + 2 * 1.8 = 4.6.
    double along = Real(self, kslVar_hspd) * dir;
    double factor = Lt(along, 0) ? 0.5 : (Eq(along, 0) ? 0.75 : continuing);
    Set(self, kslVar_hspd, Real(self, kslVar_hspd) + dir * step * factor);
}

void PlayFootstep(CInstance* self, CInstance* other, double sound) {
    playSoundAtLoopEffect(self, other, sound, Real(self, kslVar_x), Real(self, kslVar_y), 0, 2);
}

}  // namespace

void clampHorizRunBasedOnWeapon(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_clampHorizRunBasedOnWeapon");
    // Only type 1 gets the higher cap; any other type is held to 2.5 in both directions.
    double cap = Eq(get_weapon_type(self, other), kFistWeapon) ? kUnarmedRun : kArmedRun;
    Set(self, kslVar_hspd, Call(kslFunc_clamp, self, other, Real(self, kslVar_hspd), -cap, cap).Real());
}

// A reversal costs fric + accel per step until the speed crosses zero;
// only then does the fencer turn. No top speed here.
void moveLeftAndRightAccelFric(CInstance* self, CInstance* other, double accel, double fric) {
    ScriptTraceScope trace("ksl_Script_moveLeftAndRightAccelFric");
    if (HeldToStep(self, other, kStepLeft)) {
        // With accel and fric both 0.2, holding left from 0.5 gives 0.1, then -0.2. Only the third
        // call finds no rightward speed left and turns the fencer.
        if (Gt(Real(self, kslVar_hspd), 0)) {
            Set(self, kslVar_hspd, approach(Real(self, kslVar_hspd), 0, fric));
        } else {
            face_left(self, other);
        }
        Set(self, kslVar_hspd, Real(self, kslVar_hspd) - accel);
    }
    // Not an else: with both directions held, this side works on the hspd the left side has just
    // changed. From rest with 0.2 and 0.2, that is -0.2 and then 0.2.
    if (HeldToStep(self, other, kStepRight)) {
        if (Lt(Real(self, kslVar_hspd), 0)) {
            Set(self, kslVar_hspd, approach(Real(self, kslVar_hspd), 0, fric));
        } else {
            face_right(self, other);
        }
        Set(self, kslVar_hspd, Real(self, kslVar_hspd) + accel);
    }
}

// The quieter volume and the sound's draw come on every call, pressed or
// not; the footwork never turns the fencer.
void stepLeftAndRightAccelFric(CInstance* self, CInstance* other, double step, double fric) {
    ScriptTraceScope trace("ksl_Script_stepLeftAndRightAccelFric");
    SetGlobal(kslVar_nextSoundVolume, kFootstepVolume);
    double sound = Call(kslFunc_choose, self, other, snd::sfxLand1, snd::sfxFenceStep1, snd::sfxFenceStep2,
                        snd::sfxFenceStep3, snd::sfxFenceStep4)
                       .Real();
    // Right is handled first. If both are pressed at rest with step 2, right gives 1.5, left then
    // counts as against the motion and takes 1, leaving 0.5 before friction; both footsteps play.
    for (double dir : {1.0, -1.0}) {
        if (!Pressed(self, other, dir > 0 ? kStepRight : kStepLeft)) continue;
        Impulse(self, dir, step, kContinuingStep);
        PlayFootstep(self, other, sound);
    }
    Set(self, kslVar_hspd, approach(Real(self, kslVar_hspd), 0, fric));
}

void stepLeftAndRight(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_stepLeftAndRight");
    for (double dir : {1.0, -1.0}) {
        // Here a sound is drawn only for an accepted press, and nextSoundVolume is left as it is.
        if (!Pressed(self, other, dir > 0 ? kStepRight : kStepLeft) || Is(self, kslVar_recoveryTimer)) continue;
        Impulse(self, dir, kFootworkStep, kContinuingStep);
        PlayFootstep(self, other, Call(kslFunc_choose, self, other, snd::sndStep, snd::sndStep2).Real());
    }
}

void updateTurnAroundTimer(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_updateTurnAroundTimer");
    // From 10, ten calls bring the timer to 0 and the eleventh to -1, which raises the flag and
    // reloads 10. The flag is never lowered here, so its reader has to clear it.
    Add(self, kslVar_turnAroundTimer, -1);
    if (Lt(Real(self, kslVar_turnAroundTimer), 0)) {
        Set(self, kslVar_turnAroundFlag, 1);
        Set(self, kslVar_turnAroundTimer, kTurnAroundPeriod);
    }
}

}  // namespace ksl

KSL_SCRIPT(clampHorizRunBasedOnWeapon)
KSL_SCRIPT(moveLeftAndRightAccelFric)
KSL_SCRIPT(stepLeftAndRightAccelFric)
KSL_SCRIPT(stepLeftAndRight)
KSL_SCRIPT(updateTurnAroundTimer)
