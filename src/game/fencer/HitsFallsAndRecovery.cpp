#include "fencer/HitsFallsAndRecovery.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/MotionUtilities.h"
#include "fencer/PickingUpSwords.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonQueries.h"
#include "match/RespawnsAndSpawning.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kBatman = 2, kBounce = 3, kFallingOver = 28, kLyingOnTheBack = 47, kUpOnTheHands = 59,
                 kRollIntoSlide = 61;
constexpr double kGravity = 0.33;
constexpr double kHitRumble = 0.5;
constexpr double kThrownBack = 1.6;    // a thrown sword's victim drifts back this fast
constexpr double kRisingTurn = 0.7;    // added to the frame while thrown upward

// The thrown sword's victim: rumbling, in its sprite, drifting back.
void StruckBySword(CInstance* self, CInstance* other, double sprite) {
    setRumble(Real(self, kslVar_playerIndex), kHitRumble);
    setFleshSprite(self, other, sprite);
    Set(self, kslVar_hspd, -kThrownBack * Real(self, kslVar_facingXScale));
}

// The victim's sword stays behind where it went down, still, facing its way.
void LeaveTheSword(CInstance* self, CInstance* other) {
    spawn_DroppedWeapon(self, other, Real(self, kslVar_x), Real(self, kslVar_y), 0, 0,
                        Real(self, kslVar_facingXScale));
}

void Evaporate(CInstance* self, CInstance* other) {
    TurnAbout(self);
    set_nextState(self, other, st::evaporate);
}

}  // namespace

void gettingUp(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManGetUp);
    if (frameSpeedLoop(self, other, 0.7, false)) return set_nextState(self, other, st::crawl);
    if (!Airborne(self, other)) Set(self, kslVar_hspd, 0);
}

void groundPound(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManGroundPound);
    if (Is(self, kslVar_onGround)) set_nextState(self, other, kBounce);
    applyGravity(self, other, kGravity);
}

// Landing before the animation ends leaves no sword behind.
void hitByFlyingMidAir(CInstance* self, CInstance* other, StateCall&) {
    StruckBySword(self, other, spr::sManMidairHitByFlying);
    if (Is(self, kslVar_onGround)) return Evaporate(self, other);
    if (!frameSpeedLoop(self, other, 0.6, false)) return;
    LeaveTheSword(self, other);
    set_nextState(self, other, st::fallingDead);
}

void hitByFlying(CInstance* self, CInstance* other, StateCall&) {
    StruckBySword(self, other, spr::sManHitByFlying);
    if (!Is(self, kslVar_onGround)) {
        LeaveTheSword(self, other);
        return set_nextState(self, other, st::fallingDead);
    }
    if (!frameSpeedLoop(self, other, 0.6, false)) return;
    LeaveTheSword(self, other);
    Evaporate(self, other);
}

void hitInFace(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), kHitRumble);
    setFleshSprite(self, other, spr::sManNoWeaponStandPunchedHi);
    PlayOutOnTheGround(self, other, 0.4, st::unarmedStance);
}

// Sent spinning by a kick, down onto the back.
void hitSpinning(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManHitSpinning);
    applyGravity(self, other, kGravity);
    if (frameSpeedLoop(self, other, 0.6, false) && Is(self, kslVar_onGround)) {
        set_nextState(self, other, kLyingOnTheBack);
    }
}

// Thrown upward, turning faster while it rises; it turns about at the top.
void hitUpwards(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManPunchedIntoAir);
    frameSpeedLoop(self, other, 0.4, true);
    if (Gt(Real(self, kslVar_vspd), 0)) {
        TurnAbout(self);
        return set_nextState(self, other, kFallingOver);
    }
    Add(self, kslVar_frame, kRisingTurn);
}

void killWithNoCorpse(CInstance*, CInstance*, StateCall&) {}

// Lying on the back: once the first lying animation has played the fencer
// may get up, roll over, or crawl away; an empty hand can grab a sword
// lying under it.
void lyingOnTheBack(CInstance* self, CInstance* other, StateCall&) {
    applyGravity(self, other, kGravity);
    if (!HasWeapon(self, other) && Held(self, other, kDown)) tryToPickup(self, other);
    const double flesh = Real(self, kslVar_flesh);
    setFleshSprite(self, other, RealOf(flesh, kslVar_sprite_index));
    if (frameSpeedLoop(self, other, 0.6, true)) setFleshSprite(self, other, spr::sManLieWiggle);
    if (!Eq(RealOf(flesh, kslVar_sprite_index), spr::sManLieWiggle)) return;
    if (Pressed(self, other, kForward)) return set_nextState(self, other, kUpOnTheHands);
    if (Pressed(self, other, kBack)) {
        TurnAbout(self);
        return set_nextState(self, other, kUpOnTheHands);
    }
    if (Pressed(self, other, kJump) || Held(self, other, kUp)) return set_nextState(self, other, kBatman);
    if (Pressed(self, other, kDown)) set_nextState(self, other, st::crawl);
}

void rollLanding(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManRollLandStick);
    if (frameSpeedLoop(self, other, 0.6, false)) return set_nextState(self, other, st::run);
    if (Held(self, other, kDown)) return set_nextState(self, other, kRollIntoSlide);
    if (!Is(self, kslVar_onGround)) grabLedgeOrFall(self, other);
}

}  // namespace ksl
