#include "fencer/FencingStance.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/LungeOrSwordButt.h"
#include "fencer/RunningAndStepping.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "input/ButtonQueries.h"
#include "match/PlayerQueries.h"
#include "modes/GameVariants.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kDownStairs = 30, kUpStairs = 31, kSwordDrawnBack = 32;
constexpr double kWalkTopSpeed = 3;      // the walk image follows the speed up to this
constexpr double kBackingDistance = 64;  // nearer than this, a fencer moving back still faces forward
constexpr double kHeldToAct = 9;         // up or down held longer than this acts
constexpr double kHeldToRun = 10;        // a direction held longer than this runs
constexpr double kRumble = 0.2;

struct StanceSprites {
    double standing, forward, backing;
};

// The three sprites of a stance; false for a value that is none.
bool SpritesOf(double stance, double medStanding, StanceSprites* out) {
    if (Eq(stance, st::hiStance)) {
        *out = {spr::sManSwordStandHi, spr::sManSwordForwardHi, spr::sManPushedBackHi};
    } else if (Eq(stance, st::loStance)) {
        *out = {spr::sManSwordStandLo, spr::sManSwordForwardLo, spr::sManPushedBackLo};
    } else if (Eq(stance, st::medStance)) {
        *out = {medStanding, spr::sManSwordForwardMed, spr::sManPushedBackMid};
    } else {
        return false;
    }
    return true;
}

// Standing, backing away, or walking with the image set by the speed.
void Animate(CInstance* self, CInstance* other, double medStanding) {
    StanceSprites sprites{};
    const bool known = SpritesOf(Real(self, kslVar_stance), medStanding, &sprites);
    const double hspd = Real(self, kslVar_hspd);
    double sprite;
    if (Eq(hspd, 0)) {
        frameSpeedLoop(self, other, 0.4, true);
        sprite = sprites.standing;
    } else {
        // A speed too small for the sign to reach ±1 is never the facing.
        const double sign = Call(kslFunc_clamp, self, other, hspd * 100000, -1, 1).Real();
        if (!Eq(sign, Real(self, kslVar_facingXScale)) && Gt(playerDist(self, other), kBackingDistance)) {
            frameSpeedLoop(self, other, Speed(self) * 0.5, true);
            sprite = sprites.backing;
        } else {
            const double images = Call(kslFunc_sprite_get_number, self, other, spr::sManSwordForwardMed).Real();
            Set(self, kslVar_frame, Speed(self) / kWalkTopSpeed * images);
            sprite = sprites.forward;
        }
    }
    if (known) setFleshSprite(self, other, sprite);
}

// Up held (throws allowed) cocks the sword once held long enough, and the
// frame goes on; down held long enough crouches into a slide or a crawl,
// which ends the frame (true).
bool CountHeldUpOrDown(CInstance* self, CInstance* other) {
    if (Held(self, other, kUp) && !throwsDisabled(self, other)) {
        Add(self, kslVar_buttonHeldCounter, 1);
        if (Gt(Real(self, kslVar_buttonHeldCounter), kHeldToAct)) {
            PlayAtFencer(self, other, snd::sfxSwordCockRing);
            set_nextState(self, other, st::runWeaponCocked);
        }
        return false;
    }
    if (Held(self, other, kDown)) {
        Add(self, kslVar_buttonHeldCounter, 1);
        return Gt(Real(self, kslVar_buttonHeldCounter), kHeldToAct) && landSlidingOrCrawling(self, other);
    }
    Set(self, kslVar_buttonHeldCounter, 0);
    return false;
}

// A press of up or down moves the sword; true when the frame ends there
// (every press of up ends it).
bool ShiftSwordHeight(CInstance* self, CInstance* other) {
    const double player = Real(self, kslVar_playerIndex);
    if (Pressed(self, other, kUp)) {
        setRumble(player, kRumble);
        if (Eq(Real(self, kslVar_stance), st::hiStance) && !throwsDisabled(self, other)) {
            set_nextState(self, other, kSwordDrawnBack);
        } else {
            shift_weapon_stance(self, other, kUp);
        }
        return true;
    }
    if (!Pressed(self, other, kDown)) return false;
    setRumble(player, kRumble);
    Add(self, kslVar_buttonHeldCounter, 1);
    if (Gt(Real(self, kslVar_buttonHeldCounter), kHeldToAct) || Eq(Real(self, kslVar_stance), st::loStance)) {
        set_nextState(self, other, st::crawl);
        return true;
    }
    shift_weapon_stance(self, other, kDown);
    return false;
}

}  // namespace

void fencingStance(CInstance* self, CInstance* other, double medStanding) {
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    if (Call(kslFunc_place_meeting, self, other, x, y + 1, obj::Stairs).True()) {
        set_nextState(self, other, Eq(Real(self, kslVar_facingXScale), 1) ? kUpStairs : kDownStairs);
    }
    Animate(self, other, medStanding);
    if (Airborne(self, other)) return;

    const double limit = Is(self, kslVar_swordCollision) ? 1 : 3;
    Set(self, kslVar_hspd, Call(kslFunc_clamp, self, other, Real(self, kslVar_hspd), -limit, limit).Real());
    updateTurnAroundTimer(self, other);
    if (ThrowCombo(self, other)) {
        set_nextState(self, other, st::throwingWeapon);
        return;
    }

    if (CountHeldUpOrDown(self, other) || ShiftSwordHeight(self, other)) return;

    const double kept = Real(self, kslVar_hspd);
    stepLeftAndRightAccelFric(self, other, 2, 0.1);
    if (Eq(kept, 0) && !Eq(Real(self, kslVar_hspd), 0)) Set(self, kslVar_frame, 0);

    CountRunButtonHeld(self, other);

    if (Gt(Real(self, kslVar_runButtonHeldCounter), kHeldToRun)) {
        SetGlobal(kslVar_nextSoundVolume, 0.7);
        PlayAtFencer(self, other, snd::sfxStartRun1);
        set_nextState(self, other, st::run);
        return;
    }
    if (Pressed(self, other, kJump)) set_nextState(self, other, st::jumpUp);
    // The attack replaces a jump of the same frame.
    if (Pressed(self, other, kAttack) && !tryToStomp(self, other)) {
        set_nextState(self, other, lungeOrSwordButt(self, other));
    }
}

void fencing(CInstance* self, CInstance* other, StateCall&) {
    fencingStance(self, other, spr::sManSwordStandMed);
}

}  // namespace ksl
