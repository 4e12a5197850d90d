/*
 * Plays the moments in which a fencer has no control and passes it on to the next state. Each body
 * sets its sprite every frame and waits for one thing: the end of the animation, the end of a rise
 * or the ground. The bounce leads to the fall over, and that to lying on the back. Little is read
 * from the buttons here: a ledge can be caught and down can be held during the headfirst fall.
 */
#include "fencer/KnockDownsAndRecoveries.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/MotionUtilities.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonQueries.h"

namespace ksl {

namespace {

constexpr double kKnockedOnTheBack = 47, kKnockedFallingOver = 28;
constexpr double kKnockedGravity = 0.33;
constexpr double kDisarmedRumble = 0.4;

}  // namespace

// The rise from the back, ending in a skid.
void batman(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManBatman);
    if (frameSpeedLoop(self, other, 0.6, false)) set_nextState(self, other, st::DiveKickSkid);
}

// The bounce up off the ground: gravity while rising, the fall over once
// the rise is spent.
void bounceOffGround(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManBounceOffGround);
    // Tested before gravity, so the state changes one frame after the rise is spent: with normal
    // gravity -0.5 goes to -0.17, then 0.16, and the next frame requests the fall.
    if (!Lt(Real(self, kslVar_vspd), 0)) return set_nextState(self, other, kKnockedFallingOver);
    applyGravity(self, other, kKnockedGravity);
}

void disarmed(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kDisarmedRumble);
    setFleshSprite(self, other, spr::sManDisarmedUpAndBackward);
    // Set anew each frame, so the backward drift stays at a steady 1 pixel per frame instead of
    // dying away: facing 1 gives -1.
    Set(self, kslVar_hspd, -Real(self, kslVar_facingXScale));
    body::PlayOutOnTheGround(self, other, 0.6, st::unarmedStance);
}

void dizzy(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManMask);
    body::PlayOutOnTheGround(self, other, 0.4, st::unarmedStance);
}

void fallingHeadFirst(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManFallOverForward);
    // The answer is not used. In the air a caught ledge is the only request of the frame; on the
    // ground the landing request below comes after it.
    tryToGrabALedge(self, other);
    if (!Is(self, kslVar_onGround)) {
        frameSpeedLoop(self, other, 0.7, false);
        return;
    }
    // Down alone is enough for the slide here; neither speed nor direction is asked, unlike in
    // landSlidingOrCrawling.
    set_nextState(self, other, body::Held(self, other, body::kDown) ? st::slide : st::gettingUp);
}

// Falling over after the bounce, onto the back.
void fallingOver(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManFallOverForward);
    if (Is(self, kslVar_onGround)) return set_nextState(self, other, kKnockedOnTheBack);
    // The end of the animation is ignored, since only the ground ends this state.
    frameSpeedLoop(self, other, 0.7, false);
}

}  // namespace ksl
