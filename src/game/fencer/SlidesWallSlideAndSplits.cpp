/*
 * Runs the ground slide from its start to the get-up, the slide down a wall, and the splits
 * between two walls. Each body sets its sprite and speed and then requests the next state from the
 * buttons and the surroundings. Where the tests do not return, a later request replaces an earlier
 * one, so their order is their priority. The ground states also let an empty-handed fencer pick up
 * a sword on the way.
 */
#include "fencer/SlidesWallSlideAndSplits.h"

#include <algorithm>
#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LungeOrSwordButt.h"
#include "fencer/MotionUtilities.h"
#include "fencer/PickingUpSwords.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "input/ButtonQueries.h"
#include "presentation/DrawingEffectScripts.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kBackflip = 1, kSlideCancel = 59;
constexpr double kSlowestSlide = 0.55;   // slower than this, the slide is a crawl
constexpr double kWallSlideTop = 2;      // pixels a frame down a wall
constexpr double kSplitsReach = 15, kWedged = 17, kSplitsHeight = 8;

void Rumble(CInstance* self, double strength) { setRumble(Real(self, kslVar_playerIndex), strength); }

// tryToPickup overwrites the type of whatever is held, so this test keeps an armed fencer from
// losing its weapon and using up the container.
void PickUpIfEmptyHanded(CInstance* self, CInstance* other) {
    if (!HasWeapon(self, other)) tryToPickup(self, other);
}

void Dust(CInstance* self, CInstance* other) { makeDustAt(self, other, Real(self, kslVar_x), Real(self, kslVar_y)); }

bool WallAt(CInstance* self, CInstance* other, double x, double y) {
    return !Eq(Call(kslFunc_collision_point, self, other, x, y, obj::Block, 1, 0).Real(), kNoone);
}

}  // namespace

void slideIntro(CInstance* self, CInstance* other, StateCall&) {
    Rumble(self, 0.2);
    setFleshSprite(self, other, spr::sManSlideIntro);
    if (Airborne(self, other)) return;
    if (frameSpeedLoop(self, other, 0.6, false)) set_nextState(self, other, st::slide);
    // Replaces the slide requested just above when down has been let go. Attack, tested last,
    // replaces both with the sweep kick unless tryToStomp takes the press.
    if (!Held(self, other, kDown)) set_nextState(self, other, kSlideCancel);
    PickUpIfEmptyHanded(self, other);
    if (Pressed(self, other, kAttack) && !tryToStomp(self, other)) set_nextState(self, other, st::sweepKick);
}

// The faster the slide, the faster the legs.
void slide(CInstance* self, CInstance* other, StateCall&) {
    Rumble(self, 0.3);
    setFleshSprite(self, other, spr::sManSlide);
    frameSpeedLoop(self, other, Speed(self) * 0.3, true);
    if (Airborne(self, other)) return;
    // Unlike the intro, this body stops at the first match, so letting go of down wins over a
    // crawl, jump or kick in the same frame.
    if (!Held(self, other, kDown)) {
        set_nextState(self, other, StanceForHand(self, other));
        return;
    }
    // Pressing against the motion, or running out of speed, crawls.
    if (HeldAgainstMotion(self, other) || Lt(Speed(self), kSlowestSlide)) {
        set_nextState(self, other, st::crawl);
        return;
    }
    // Holding a direction along the motion avoids this friction. Without it, a slide at 2.5 takes
    // about 65 frames to fall to the crawl limit of 0.55.
    if (NoDirectionHeld(self, other)) applyHorizontalFriction(self, other, 0.03);
    if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::crouchJumpUp);
    } else if (Pressed(self, other, kAttack)) {
        set_nextState(self, other, st::sweepKick);
    } else {
        // Dust and pickup happen only in a frame where the slide goes on.
        Dust(self, other);
        PickUpIfEmptyHanded(self, other);
    }
}

// Up with a hand on the ground, moving forward; forward or down pressed
// meanwhile plays the get-up once more.
void slideCancel(CInstance* self, CInstance* other, StateCall&) {
    Rumble(self, 0.2);
    // Set again every frame, so friction or a halving from an earlier frame does not last: the
    // speed is 3 in the facing direction until the animation ends.
    Set(self, kslVar_hspd, Real(self, kslVar_facingXScale) * 3);
    setFleshSprite(self, other, spr::sManSlideCancel);
    if (Airborne(self, other)) return;
    // The counter serves as a flag here: it remembers a press made at any point of the animation
    // until the end is reached.
    if (Pressed(self, other, kForward) || Pressed(self, other, kDown)) Set(self, kslVar_buttonHeldCounter, 1);
    if (frameSpeedLoop(self, other, 0.6, false)) {
        // The last frame leaves at 1.5. If the get-up is replayed, the next frame sets 3 again.
        Set(self, kslVar_hspd, Real(self, kslVar_hspd) * 0.5);
        // The fraction is dropped, so a counter of 0.5 counts as no press. Holding down at the end
        // prevents the replay.
        if (Gt(std::trunc(Real(self, kslVar_buttonHeldCounter)), 0) && !Held(self, other, kDown)) {
            // Cleared so that each further replay needs a new press.
            Set(self, kslVar_buttonHeldCounter, 0);
            Set(self, kslVar_frame, 0);
        } else {
            set_nextState(self, other, st::run);
        }
        return;
    }
    // A later request replaces an earlier one.
    if (Pressed(self, other, kJump)) set_nextState(self, other, st::jumpUp);
    PickUpIfEmptyHanded(self, other);
    // Holding back replaces a jump requested above, and attack below replaces either.
    if (Held(self, other, kBack)) set_nextState(self, other, st::run);
    if (Pressed(self, other, kAttack)) {
        set_nextState(self, other, HasWeapon(self, other) ? lungeOrSwordButt(self, other) : st::punching);
    }
}

// Slides slowly while forward holds it to the wall.
void slideDownWall(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManSlideDownWall);
    applyGravity(self, other, 0.02475);
    // Capped after gravity, so 1.99 plus 0.02475 ends at 2. Only the downward speed is limited; a
    // negative vspd, still rising, passes through unchanged.
    Set(self, kslVar_vspd, std::min(Real(self, kslVar_vspd), kWallSlideTop));
    Dust(self, other);
    if (Is(self, kslVar_onGround)) {
        set_nextState(self, other, st::run);
        return;
    }
    const double f = Real(self, kslVar_facingXScale);
    // Looks for a block at a single point 4 pixels ahead in the facing direction, at the body's
    // own height.
    const bool wall = Call(kslFunc_position_meeting, self, other, Real(self, kslVar_x) + f * 4, Real(self, kslVar_y),
                           obj::Block)
                          .True();
    if (wall && Held(self, other, kForward)) {
        // The backflip needs the wall and forward still held; a jump pressed as forward is
        // released only drops the fencer.
        if (Pressed(self, other, kJump)) set_nextState(self, other, kBackflip);
        return;
    }
    Set(self, kslVar_hspd, -f);  // pushed off the wall
    set_nextState(self, other, st::dropDown);
}

// Wedged between two walls by the legs: centred each frame, held while jump
// is; not wedged, it drops from where the frame began.
void splits(CInstance* self, CInstance* other, StateCall&) {
    const double before = Real(self, kslVar_x);
    // Rounded first because the loops below shift x by whole pixels.
    Set(self, kslVar_x, Call(kslFunc_round, self, other, before).Real());
    const double y = Real(self, kslVar_y) - kSplitsHeight;
    while (WallAt(self, other, Real(self, kslVar_x) + kSplitsReach, y)) Add(self, kslVar_x, -1);
    while (WallAt(self, other, Real(self, kslVar_x) - kSplitsReach, y)) Add(self, kslVar_x, 1);

    const double x = Real(self, kslVar_x);
    // The loops have moved x until the points 15 pixels out were clear, first on the right, then
    // on the left. Wall must now lie 17 pixels out on both sides. With clear space from 85 to 115,
    // a start at 103 shifts to 100: 115 and 85 are clear, 117 and 83 are wall, so the fencer is
    // wedged.
    if (WallAt(self, other, x + kWedged, y) && WallAt(self, other, x - kWedged, y)) {
        // Both speeds are cleared each frame, so neither gravity nor leftover motion builds up
        // while it hangs.
        Set(self, kslVar_vspd, 0);
        Set(self, kslVar_hspd, 0);
        setFleshSprite(self, other, spr::sManSplits);
        if (!Held(self, other, kJump)) set_nextState(self, other, st::dropDown);
        return;
    }
    Set(self, kslVar_x, before);
    set_nextState(self, other, st::dropDown);
}

}  // namespace ksl
