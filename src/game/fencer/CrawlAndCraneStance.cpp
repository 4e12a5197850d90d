/*
 * Runs one frame of three fencer states: every body sets its sprite first, then works through
 * ground, buttons and animation, and asks for another state through set_nextState when a test
 * holds. The crane pose can lead into its kick, and the kick plays out before it hands over to
 * unarmedStance or the head-first fall. The crawl also moves and turns the fencer, and counts its
 * nearly still frames in buttonHeldCounter.
 */
#include "fencer/CrawlAndCraneStance.h"

#include "fencer/Facing.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/MotionUtilities.h"
#include "fencer/PickingUpSwords.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kNearlyStill = 0.2;

}  // namespace

// Up held keeps the pose; the first test that holds wins.
void craneStance(CInstance* self, CInstance* other, StateCall&) {
    Set(self, kslVar_frame, 0);
    setFleshSprite(self, other, spr::sManNoWeaponCraneKick);
    // The ground comes before the buttons, so a fencer that loses its footing falls even with up
    // held.
    if (!Is(self, kslVar_onGround)) {
        set_nextState(self, other, st::fallingHeadFirst);
    } else if (!Held(self, other, kUp)) {
        set_nextState(self, other, st::unarmedStance);
    } else if (Pressed(self, other, kAttack)) {
        set_nextState(self, other, st::craneStanceKicking);
    } else if (Held(self, other, kJump)) {
        set_nextState(self, other, st::jumpUp);
    }
}

void craneStanceKicking(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManNoWeaponCraneKick);
    // Buttons are not read during the kick, and the ground matters only on the frame the animation
    // ends.
    if (frameSpeedLoop(self, other, 1, false)) {
        set_nextState(self, other, Is(self, kslVar_onGround) ? st::unarmedStance : st::fallingHeadFirst);
    }
}

// The crawl animates with its speed and stands still at rest.
void crawl(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManCrawl);
    // The animation rate follows the speed: 2 gives 0.72, and 0 leaves the crawl on its frame.
    frameSpeedLoop(self, other, Speed(self) * 0.36, true);
    if (Airborne(self, other)) return;
    if (!Held(self, other, kDown)) {
        set_nextState(self, other, StanceForHand(self, other));
        return;
    }

    Steer(self, other);
    // Counts consecutive frames below 0.2; a single faster frame starts the count again from 0.
    if (Lt(Speed(self), kNearlyStill)) {
        Add(self, kslVar_buttonHeldCounter, 1);
    } else {
        Set(self, kslVar_buttonHeldCounter, 0);
    }
    // A press turns the crawler at once, whatever its motion.
    if (Pressed(self, other, kLeft)) Set(self, kslVar_facingXScale, -1);
    if (Pressed(self, other, kRight)) Set(self, kslVar_facingXScale, 1);
    // Friction and the turn to the opponent wait until no direction is held, so neither works
    // against the player's steering.
    if (NoDirectionHeld(self, other)) {
        applyHorizontalFriction(self, other, 0.1);
        faceOpponent(self, other);
    }

    if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::crouchJumpUp);
    } else if (Pressed(self, other, kAttack)) {
        // The stomp has first claim on the press; the sweep kick is asked for only when tryToStomp
        // reports false.
        if (!tryToStomp(self, other)) set_nextState(self, other, st::sweepKick);
    } else if (!HasWeapon(self, other) && Held(self, other, kDown)) {
        tryToPickup(self, other);
    }
}

}  // namespace ksl
