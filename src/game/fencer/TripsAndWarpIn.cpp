#include "fencer/TripsAndWarpIn.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/MotionUtilities.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl {

namespace {

constexpr double kTrippedOnTheBack = 47;
constexpr double kTripSpeed = 0.7, kWarpSpeed = 0.3;
constexpr double kCatchingRelease = 5;  // the RELEASE_MODE whose backward trip ends as a fall

// The trip plays to its end even in flight, asking for a ledge or the fall
// in each airborne frame before it; true when it has ended.
bool Trip(CInstance* self, CInstance* other, double sprite) {
    setFleshSprite(self, other, sprite);
    if (frameSpeedLoop(self, other, kTripSpeed, false)) return true;
    if (!Is(self, kslVar_onGround)) grabLedgeOrFall(self, other);
    return false;
}

}  // namespace

void trippingBackward(CInstance* self, CInstance* other, StateCall&) {
    if (!Trip(self, other, spr::sManTripBackwards)) return;
    const Value mode = Global(kslVar_RELEASE_MODE);
    if (mode.IsNumber() && Eq(mode.Real(), kCatchingRelease)) {
        grabLedgeOrFall(self, other);
    } else {
        set_nextState(self, other, kTrippedOnTheBack);
    }
}

void trippingForward(CInstance* self, CInstance* other, StateCall&) {
    if (Trip(self, other, spr::sManFallOverForward)) set_nextState(self, other, st::gettingUp);
}

// Falls under its own gravity for the whole animation, then drops.
void warpIn(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManWarp);
    applyGravity(self, other, 0.33);
    if (frameSpeedLoop(self, other, kWarpSpeed, false)) set_nextState(self, other, st::dropDown);
}

}  // namespace ksl
