/*
 * Decides where a fencer goes when it meets a ledge, loses the ground or lands with down held. The
 * tests read position, speed and held buttons, and the outcome is a requested state; the fencer's
 * own position and speed are left alone. grabLedgeOrFall builds on tryToGrabALedge and falls back
 * to the headfirst fall. pastLowestPlatform requests nothing and only answers, leaving its result
 * in a global as well.
 */
#include "fencer/LedgesAndLandings.h"

#include <algorithm>
#include <cmath>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonChecks.h"

namespace ksl {

namespace {

constexpr double kLedgeLeft = 0, kLedgeRight = 1, kLedgeDown = 3, kLedgeForward = 8;
constexpr double kLedgeReach = 7;            // from the hands to a ledge
constexpr double kBelowLowest = 16;     // how far below the lowest platform counts as past it
constexpr double kRunningSlide = 61;    // state 61

bool Held(CInstance* self, CInstance* other, double button) {
    return checkPlayerIndexButtonDown(self, other, Real(self, kslVar_playerIndex), button);
}

}  // namespace

// Only the ledge nearest the feet is tried; one straight above counts as
// to the left.
bool tryToGrabALedge(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_tryToGrabALedge");
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    double ledge = Call(kslFunc_instance_nearest, self, other, x, y, obj::Ledge).Real();
    // instance_nearest gives a negative value when the room has no ledge, and its position must
    // not be read then.
    if (!Gt(ledge, 0)) return false;
    double ledgeX = RealOf(ledge, kslVar_x), ledgeY = RealOf(ledge, kslVar_y);
    if (!Held(self, other, Gt(ledgeX, x) ? kLedgeRight : kLedgeLeft)) return false;

    double hands = y - Call(kslFunc_sprite_get_height, self, other, spr::sManMask).Real() * 0.5;
    // With the hands at 87, a ledge 6 to the side and 3 higher is about 6.7 away and is caught; 6
    // and 4 make about 7.2, which is too far.
    if (!Lt(Call(kslFunc_point_distance, self, other, x, hands, ledgeX, ledgeY).Real(), kLedgeReach)) return false;
    set_nextState(self, other, st::hangingOnEdge);
    return true;
}

void grabLedgeOrFall(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_grabLedgeOrFall");
    if (!tryToGrabALedge(self, other)) set_nextState(self, other, st::fallingHeadFirst);
}

bool pastLowestPlatform(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pastLowestPlatform");
    // Starting from 0 clears the last search. Platforms above y 0 therefore never count, and a
    // room without platforms gives a limit of 16.
    SetGlobal(kslVar_lowest, 0);
    // The loop below makes self each platform in turn, so the fencer is kept for the final
    // comparison.
    CInstance* fencer = self;
    for (int32_t platforms : {obj::Block, obj::PassThroughBlock}) {
        for (With w(self, other, platforms); w.Next();) {
            SetGlobal(kslVar_lowest, std::max(GlobalReal(kslVar_lowest), Real(self, kslVar_y)));
        }
    }
    // y grows downward, so the greatest y is the lowest platform. With that at 400, a fencer at
    // 416 is not yet past it and one at 417 is.
    return Gt(Real(fencer, kslVar_y), GlobalReal(kslVar_lowest) + kBelowLowest);
}

bool landSlidingOrCrawling(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_landSlidingOrCrawling");
    if (!Held(self, other, kLedgeDown)) return false;
    // The speed counts in either direction, but 0.1 itself is too slow and gives a crawl even with
    // forward held.
    if (Gt(std::fabs(Real(self, kslVar_hspd)), 0.1) && Held(self, other, kLedgeForward)) {
        set_nextState(self, other, isRunning(self, other) ? kRunningSlide : st::slide);
    } else {
        set_nextState(self, other, st::crawl);
    }
    return true;
}

}  // namespace ksl

KSL_SCRIPT(tryToGrabALedge)
KSL_SCRIPT(grabLedgeOrFall)
KSL_SCRIPT(pastLowestPlatform)
KSL_SCRIPT(landSlidingOrCrawling)
