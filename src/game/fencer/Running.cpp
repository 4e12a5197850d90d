/*
 * Drives three linked fencer states: the run, the run with the weapon cocked, and the slower
 * stance with it drawn back. Each body poses the fencer, stops if it is airborne, changes hspd,
 * and then turns buttons into a request for the next state. Holding up leads from the run to the
 * cocked run and keeps the weapon back in both cocked states. Losing speed leads from the cocked
 * run to the drawn-back stance, and a long enough run hold leads back.
 */
#include "fencer/Running.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/LungeOrSwordButt.h"
#include "fencer/MotionUtilities.h"
#include "fencer/RunningAndStepping.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "modes/GameVariants.h"

namespace ksl {

using namespace body;

namespace {

// The state number that runWeaponCocked requests when it slows down; swordDrawnBack is its body.
constexpr double kRunSwordDrawnBack = 32;
constexpr double kRunTop = 2.5, kRunSlow = 0.1;
constexpr double kRunHalfway = kRunTop - (kRunTop - kRunSlow) * 0.5;  // 1.3
constexpr double kCockedRunTop = 2.25;
// This lies above kRunTop, so a run at 2.5 or less ends as soon as no direction is held.
constexpr double kKeepsRunning = 4;  // with no direction held, a run this fast goes on
constexpr double kRunHeldToRun = 10;

// Scales speed to the skid's image count: 1.25 out of a top speed of 2.5 gives half the count. The
// result is not clamped.
double SkidFrame(CInstance* self, CInstance* other, double topSpeed) {
    return Speed(self) / topSpeed * Call(kslFunc_sprite_get_number, self, other, spr::sManSkid).Real();
}

// Running against the direction held shows the skid at the image that
// matches the speed; the run goes on.
void Skid(CInstance* self, CInstance* other, double skidFrame) {
    if (HeldAgainstMotion(self, other)) {
        Set(self, kslVar_frame, skidFrame);
        setFleshSprite(self, other, spr::sManSkid);
    }
}

// The run's body by its speed, the resting pose holding the image that
// matches the speed.
void RunPose(CInstance* self, CInstance* other) {
    const double speed = Speed(self);
    double sprite = spr::sManStandResting;
    // For example, 2.5 picks sManRun, 2 sManRunHunched, 1 sManStartRunning, and 0.1 or less keeps
    // the resting pose.
    if (Eq(speed, kRunTop)) {
        sprite = spr::sManRun;
    } else if (Gt(speed - kRunHalfway, kEpsilon)) {
        sprite = spr::sManRunHunched;
    } else if (Gt(speed - kRunSlow, kEpsilon)) {
        sprite = spr::sManStartRunning;
    }
    setFleshSprite(self, other, sprite);
    if (sprite == spr::sManStandResting) {
        const double images = Call(kslFunc_sprite_get_number, self, other, spr::sManStandResting).Real();
        // The image is set directly from the speed instead of being played: at 0.05 it is the
        // middle of the animation. The other sprites play at a rate that grows with speed, 0.75 at
        // 2.5.
        Set(self, kslVar_frame, speed / kRunSlow * images);
    } else {
        frameSpeedLoop(self, other, speed * 0.3, true);
    }
}

}  // namespace

void run(CInstance* self, CInstance* other, StateCall&) {
    const double skidFrame = SkidFrame(self, other, kRunTop);
    RunPose(self, other);
    // Must follow RunPose, so that the skid's sprite and frame replace the ones just chosen.
    Skid(self, other, skidFrame);
    const bool armed = HasWeapon(self, other);
    // Tested before the airborne exit, so the combo is honoured even in a frame where Airborne
    // would end the body.
    if (armed && ThrowCombo(self, other)) {
        set_nextState(self, other, st::throwingWeapon);
        return;
    }
    playFootsteps(self, other);
    playSkids(self, other);
    if (Airborne(self, other)) return;

    moveLeftAndRightAccelFric(self, other, 0.2, 0.2);
    if (landSlidingOrCrawling(self, other)) return;
    if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::jumpUp);
        return;
    }
    if (NoDirectionHeld(self, other)) {
        applyHorizontalFriction(self, other, 0.2);
        // Friction comes before this test, so a speed of 4.1 falls to 3.9 and ends the run in the
        // same frame. At 4 or more the code goes on to the up and attack tests.
        if (Lt(Speed(self), kKeepsRunning)) {
            set_nextState(self, other, armed ? st::fencing : st::unarmedStance);
            return;
        }
    }
    if (Held(self, other, kUp) && armed && !throwsDisabled(self, other)) {
        PlayAtFencer(self, other, snd::sfxSwordCockRing);
        set_nextState(self, other, st::runWeaponCocked);
        return;
    }
    // tryToStomp runs only on a press of attack; when it succeeds, no lunge or punch is requested
    // over it.
    if (Pressed(self, other, kAttack) && !tryToStomp(self, other)) {
        set_nextState(self, other, armed ? lungeOrSwordButt(self, other) : st::punching);
    }
}

void runWeaponCocked(CInstance* self, CInstance* other, StateCall&) {
    playFootsteps(self, other);
    frameSpeedLoop(self, other, Speed(self) * 0.25, true);
    const double skidFrame = SkidFrame(self, other, kCockedRunTop);
    setFleshSprite(self, other, spr::sManRunCocked);
    Skid(self, other, skidFrame);
    if (Airborne(self, other)) return;

    moveLeftAndRightAccelFric(self, other, 0.2, 0.2);
    if (NoDirectionHeld(self, other)) applyHorizontalFriction(self, other, 0.1);
    // Checked before attack, so a throw from here needs up still held in the frame of the press.
    if (!Held(self, other, kUp)) {
        set_nextState(self, other, st::run);
        return;
    }
    // A stomp requested here stands only if neither request below follows.
    if (Pressed(self, other, kAttack) && !tryToStomp(self, other)) {
        set_nextState(self, other, st::throwingWeapon);
        return;
    }
    if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::jumpUpWeaponCocked);
        return;
    }
    if (NoDirectionHeld(self, other)) {
        // This adds to the 0.1 taken above, so coasting loses 0.3 a frame: 4.2 becomes 4.1, then
        // 3.9, which requests the drawn-back stance.
        applyHorizontalFriction(self, other, 0.2);
        if (Lt(Speed(self), kKeepsRunning)) set_nextState(self, other, kRunSwordDrawnBack);
    }
}

void swordDrawnBack(CInstance* self, CInstance* other, StateCall&) {
    frameSpeedLoop(self, other, 0.4, true);
    if (Gt(Speed(self), 0)) {
        setFleshSprite(self, other, spr::sManWeaponCockedForward);
    } else {
        // At rest the pose is pinned to its first image, undoing the advance made above.
        Set(self, kslVar_frame, 0);
        setFleshSprite(self, other, spr::sManStandBlockDive);
    }
    if (Airborne(self, other)) return;

    // The clamp precedes the footwork, so a press along the motion at speed 2 leaves 2 + 2 * 1.8 -
    // 0.1 = 5.5 until the clamp next runs.
    Set(self, kslVar_hspd, Call(kslFunc_clamp, self, other, Real(self, kslVar_hspd), -2, 2).Real());
    updateTurnAroundTimer(self, other);
    if (!Held(self, other, kUp)) {
        set_nextState(self, other, st::fencing);
        return;
    }
    stepLeftAndRightAccelFric(self, other, 2, 0.1);
    CountRunButtonHeld(self, other);
    // The count must pass 10, not just reach it. The return makes this change win over a jump or
    // throw pressed in the same frame.
    if (Gt(Real(self, kslVar_runButtonHeldCounter), kRunHeldToRun)) {
        set_nextState(self, other, st::runWeaponCocked);
        return;
    }
    if (Pressed(self, other, kJump)) set_nextState(self, other, st::jumpUpWeaponCocked);
    // The throw replaces a jump of the same frame.
    if (Pressed(self, other, kAttack)) set_nextState(self, other, st::throwingWeapon);
}

}  // namespace ksl
