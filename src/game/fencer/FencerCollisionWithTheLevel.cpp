#include "fencer/FencerCollisionWithTheLevel.h"

#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/RunningAndStepping.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonChecks.h"

namespace ksl {

namespace {

constexpr double kForwardInput = 8;
constexpr double kWarpIn = 79, kOnWall = 62;  // states 79 and 62
constexpr double kStairsUp = 30, kStairsDown = 31;
constexpr double kWallAhead = 4;  // pixels ahead of the origin for the wall state
constexpr double kStairStep = 1.5, kStairFriction = 0.1;

// Warping in or walking onto the screen, the level does not touch the fencer.
bool Untouchable(CInstance* self) { return StateIn(self, {kWarpIn, st::enteringScreen}); }

}  // namespace

void manCollideX(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_manCollideX");
    if (Untouchable(self)) return;
    const double hspd = Real(self, kslVar_hspd);
    if (Gt(std::fabs(hspd), 0) && checkPlayerIndexButtonDown(self, other, Real(self, kslVar_playerIndex), kForwardInput)) {
        if (StateIn(self, {st::run, st::runWeaponCocked, st::slide, st::jumpUp, st::jumpUpWeaponCocked, st::dropDown,
                           st::dropDownWeaponCocked})) {
            if (Gt(hspd, 0)) Set(self, kslVar_facingXScale, 1);
            if (Lt(hspd, 0)) Set(self, kslVar_facingXScale, -1);
            const double vspd = Real(self, kslVar_vspd);
            if (Le(vspd, 0) && Gt(std::fabs(hspd), 1)) {
                set_nextState(self, other, st::runUpWall);
            } else if (Gt(vspd, 0) && !Is(self, kslVar_onGround) &&
                       Call(kslFunc_position_meeting, self, other,
                            Real(self, kslVar_x) + kWallAhead * Real(self, kslVar_facingXScale), Real(self, kslVar_y),
                            obj::Block)
                           .True()) {
                set_nextState(self, other, kOnWall);
            }
        }
        // A fencer dropping down may both request a state and catch a ledge.
        if (StateIn(self, {st::fallingHeadFirst, st::crouchDropDown, st::dropDown}) && !Is(self, kslVar_onGround)) {
            tryToGrabALedge(self, other);
        }
    }
    Set(self, kslVar_hspd, 0);
}

// A landing halves the horizontal speed in the step of contact.
void manCollideY(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manCollideY");
    if (Untouchable(self)) return;
    Set(self, kslVar_vspd, 0);
    Set(self, kslVar_hspd, Real(self, kslVar_hspd) * 0.5);
}

// The legs advance one frame per two pixels of x, whatever the speed.
void stairStepping(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_stairStepping");
    stepLeftAndRightAccelFric(self, other, kStairStep, kStairFriction);
    Set(self, kslVar_hspd, Call(kslFunc_clamp, self, other, Real(self, kslVar_hspd), -kStairStep, kStairStep).Real());
    double frames =
        Call(kslFunc_sprite_get_number, self, other, RealOf(Real(self, kslVar_flesh), kslVar_sprite_index)).Real();
    double step = Call(kslFunc_round, self, other, Real(self, kslVar_x) / 2).Real();
    // A body sprite without images shows its first.
    Set(self, kslVar_frame, frames >= 1 ? Mod(step, frames) : 0);
}

// Only the colour children count, not a plain Man.
bool isOnStairs(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_isOnStairs");
    if (!Exists(self, other, fencer)) return false;
    double object = RealOf(fencer, kslVar_object_index);
    if (!Eq(object, obj::YellowPlayer) && !Eq(object, obj::OrangePlayer)) return false;
    double state = RealOf(fencer, kslVar_state);
    return Eq(state, kStairsUp) || Eq(state, kStairsDown);
}

}  // namespace ksl

KSL_SCRIPT(manCollideX)
KSL_SCRIPT(manCollideY)
KSL_SCRIPT(stairStepping)
KSL_SCRIPT(isOnStairs)
