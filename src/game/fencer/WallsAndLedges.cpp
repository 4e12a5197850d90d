#include "fencer/WallsAndLedges.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "modes/GameVariants.h"
#include "presentation/DrawingEffectScripts.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kWallBackflip = 1, kEdgeJump = 22, kSlideDownWall = 62;
constexpr double kClimb = -2;  // pixels a frame up the wall

// Down leaves a wall or a ledge for the wall slide, except for babies.
bool LetsGoDown(CInstance* self, CInstance* other, bool down) {
    if (!down || babyModeEnabled(self, other)) return false;
    set_nextState(self, other, kSlideDownWall);
    return true;
}

double Shown(CInstance* self) { return RealOf(Real(self, kslVar_flesh), kslVar_sprite_index); }

bool Shows(CInstance* self, double a, double b) { return Eq(Shown(self), a) || Eq(Shown(self), b); }

}  // namespace

// The climb lasts as long as its animation while forward is held.
void runUpWall(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManRunUpWall);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y), f = Real(self, kslVar_facingXScale);
    makeDustAt(self, other, x + f, y);
    if (tryToGrabALedge(self, other)) return;

    // The wall test's point is taken in single precision.
    const double wallX = static_cast<float>(x + 4 * f), wallY = static_cast<float>(y - 10);
    if (!Call(kslFunc_position_meeting, self, other, wallX, wallY, obj::Block).True()) {
        set_nextState(self, other, st::crouchDropDown);  // over the top
        return;
    }
    Set(self, kslVar_vspd, kClimb);
    if (LetsGoDown(self, other, Held(self, other, kDown))) return;
    if (Pressed(self, other, kJump)) {
        set_nextState(self, other, kWallBackflip);
    } else if (Held(self, other, kForward)) {
        if (frameSpeedLoop(self, other, 0.6, false)) {
            Set(self, kslVar_vspd, Real(self, kslVar_vspd) * 0.5);
            set_nextState(self, other, kSlideDownWall);
        }
    } else {
        Set(self, kslVar_vspd, Real(self, kslVar_vspd) * 0.5);
        Set(self, kslVar_hspd, -2 * f);
        set_nextState(self, other, st::dropDown);
    }
}

// Hangs until a button is pressed. The entry pose plays out before back
// or up change it.
void hangingOnEdge(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, Shown(self));
    if (frameSpeedLoop(self, other, 0.6, false)) {
        Set(self, kslVar_frame, 0);
        setFleshSprite(self, other, spr::sManHangOnEdgeIdle);
    }
    if (Held(self, other, kBack)) {
        if (Shows(self, spr::sManHangOnEdgeIdle, spr::sManHangOnEdgeLookUp)) {
            setFleshSprite(self, other, spr::sManHangOnEdgePreBackflip);
        }
    } else if (Held(self, other, kUp)) {
        if (Shows(self, spr::sManHangOnEdgeIdle, spr::sManHangOnEdgePreBackflip)) {
            setFleshSprite(self, other, spr::sManHangOnEdgeLookUp);
        }
    }
    if (LetsGoDown(self, other, Pressed(self, other, kDown))) return;
    if (Pressed(self, other, kJump)) set_nextState(self, other, Held(self, other, kBack) ? kWallBackflip : kEdgeJump);
}

// The push's speeds were given on entering.
void pushoff(CInstance* self, CInstance* other, StateCall&) {
    setFleshSprite(self, other, spr::sManPushoff);
    if (frameSpeedLoop(self, other, 0.6, false)) set_nextState(self, other, st::fallingHeadFirst);
}

}  // namespace ksl
