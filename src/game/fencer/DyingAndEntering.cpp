#include "fencer/DyingAndEntering.h"

#include <cmath>

#include "fencer/Camera.h"
#include "fencer/Facing.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/PhysicsStep.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kCatchSpeed = 0.3, kDeathSpeed = 0.6, kEvaporateSpeed = 0.4, kEntranceSpeed = 0.75;
constexpr double kRunningSpeed = 2.25;  // faster than this the entrance shows the upright run
constexpr double kDropsPerFrame = 3;
constexpr double kViewMargin = 12;      // the entrance ends this far inside the view
constexpr double kGroundProbes = 7, kProbeStep = 4, kProbeDepth = 64;
constexpr double kEntranceDrive = 10;   // added to the speed each frame; the state's limit holds it

// The body's blood rising in three drops, spread over its width.
void Dissolve(CInstance* self, CInstance* other) {
    const double flesh = Real(self, kslVar_flesh);
    for (int n = 0; n < kDropsPerFrame; ++n) {
        const double x = Real(self, kslVar_x) + Call(kslFunc_random, self, other, 0.6 * RealOf(flesh, kslVar_sprite_width)).Real();
        const double y = Real(self, kslVar_y) + Call(kslFunc_random_range, self, other, -2, 0).Real();
        const double drop = Call(kslFunc_instance_create, self, other, x, y, obj::o_blood).Real();
        SetOf(drop, kslVar_hspeed, Call(kslFunc_random_range, self, other, -1, 1));
        SetOf(drop, kslVar_image_blend, Of(flesh, kslVar_image_blend));
        SetOf(drop, kslVar_vspeed, Call(kslFunc_random_range, self, other, 0, -8));
    }
}

// Never lower than the spawn point nearest ahead; a room without one
// leaves the height alone.
void KeepToSpawnHeight(CInstance* self, CInstance* other) {
    const double x = Real(self, kslVar_x) + 16 * Real(self, kslVar_facingXScale);
    const double point = Call(kslFunc_instance_nearest, self, other, x, Real(self, kslVar_y) - 16, obj::RespawnPoint).Real();
    if (!Exists(self, other, point)) return;
    Set(self, kslVar_y, std::fmin(Real(self, kslVar_y), RealOf(point, kslVar_y)));
}

// Inside the view, with ground under the body and the few steps ahead.
bool Arrived(CInstance* self, CInstance* other) {
    const double x = Real(self, kslVar_x);
    if (Lt(x, cameraLeft(self, other) + kViewMargin) || Gt(x, cameraRight(self, other) - kViewMargin)) return false;
    const double facing = Real(self, kslVar_facingXScale);
    for (double probe = 0; probe < kGroundProbes; ++probe) {
        if (!checkBelow(self, other, probe * kProbeStep * facing, kProbeDepth)) return false;
    }
    return true;
}

}  // namespace

void catchFalling(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManCatchFalling);
    if (frameSpeedLoop(self, other, kCatchSpeed, false)) set_nextState(self, other, st::fencing);
}

// Slides off the blade at the animation's end, turning once.
void caughtFalling(CInstance* self, CInstance* other, StateCall&) {
    setRumble(Real(self, kslVar_playerIndex), 0.5);
    setFleshSprite(self, other, spr::sManCaughtFalling);
    if (!frameSpeedLoop(self, other, kCatchSpeed, false)) return;
    set_nextState(self, other, st::fallingDead);
    body::TurnAbout(self);
}

void duckingCollapse(CInstance* self, CInstance* other, StateCall&) {
    Set(self, kslVar_hspd, 0);
    setFleshSprite(self, other, spr::sManCollapseCrawl);
    if (!Is(self, kslVar_onGround)) return set_nextState(self, other, st::fallingDead);
    if (frameSpeedLoop(self, other, kDeathSpeed, false)) set_nextState(self, other, st::evaporate);
}

// Evaporates on landing, wherever the fall's animation stands.
void fallingDead(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManDeadFall);
    frameSpeedLoop(self, other, kDeathSpeed, false);
    if (Is(self, kslVar_onGround)) set_nextState(self, other, st::evaporate);
}

// At its animation's end the fencer is destroyed: the rest of this frame
// meets no fencer.
void evaporate(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManEvaporate);
    if (frameSpeedLoop(self, other, kEvaporateSpeed, false)) {
        kill(self, other, Id(self));
        return;
    }
    Dissolve(self, other);
}

void enteringScreen(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, Gt(body::Speed(self), kRunningSpeed) ? spr::sManRun : spr::sManRunHunched);
    frameSpeedLoop(self, other, kEntranceSpeed, true);
    playFootsteps(self, other);
    KeepToSpawnHeight(self, other);

    const double centre = cameraCenterX(self, other);
    const double x = Real(self, kslVar_x);
    Set(self, kslVar_facingXScale, Call(kslFunc_clamp, self, other, centre - x, -1, 1));
    if (Arrived(self, other)) {
        double stance = body::StanceForHand(self, other);
        if (body::Held(self, other, body::kDown)) stance = st::crawl;
        return set_nextState(self, other, stance);
    }
    if (Gt(x, centre)) {
        face_left(self, other);
    } else if (Lt(x, centre)) {
        face_right(self, other);
    }
    Add(self, kslVar_hspd, kEntranceDrive * Real(self, kslVar_facingXScale));
}

}  // namespace ksl
