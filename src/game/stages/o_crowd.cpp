// o_crowd: one member of the crowd in the stands at a stage's end. It sits
// until the first fencer comes within 120 pixels of it from the stage's
// centre side, stands up and then cheers for good, switching at random
// between four animations. It freezes while the game is paused.
#include <algorithm>

#include "GameCode.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/StepDriver.h"
#include "stages/CrowdState.h"

using namespace ksl;

namespace {

constexpr double kFrameSpeed = 0.3;     // animation frames per step
constexpr double kReach = 120;          // how near a fencer makes it stand
constexpr double kLeftEnd = 4, kRightEnd = 7;  // roomCode of a stage's ends
constexpr double kLeftHue = 20, kRightHue = 40;

double Frames(CInstance* self) { return Real(self, kslVar_image_number); }

void EnterPendingState(CInstance* self, CInstance* other) {
    const double next = Real(self, kslVar_nextState);
    if (!True(next)) return;
    if (Eq(next, Real(self, kslVar_state))) {
        Set(self, kslVar_nextState, -1);
        return;
    }
    Set(self, kslVar_state, next);
    Set(self, kslVar_nextState, -1);
    Set(self, kslVar_frame, 0);
    if (Eq(next, kSeated)) {
        Set(self, kslVar_sprite_index, Call(kslFunc_choose, self, other, spr::sManSitToStand, spr::sManSitToCheer));
    } else if (Eq(next, kCheering)) {
        Set(self, kslVar_sprite_index, spr::sManCheering);
    }
}

void WatchForAFencer(CInstance* self, CInstance* other) {
    if (!Exists(self, other, obj::Man)) return;
    const double fx = RealOf(obj::Man, kslVar_x), x = Real(self, kslVar_x);
    const double roomCode = GlobalReal(kslVar_roomCode);
    if ((Eq(roomCode, kLeftEnd) && Lt(fx - kReach, x)) || (Eq(roomCode, kRightEnd) && Gt(fx + kReach, x))) {
        set_nextState(self, other, kStandingUp);
    }
}

}  // namespace

void ksl_Object_o_crowd_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_state, -1);
    Set(self, kslVar_nextState, kSeated);
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_image_single, Get(self, kslVar_frame));
    const double hue = Eq(GlobalReal(kslVar_roomCode), kRightEnd) ? kRightHue : kLeftHue;
    const double value = Call(kslFunc_random_range, self, other, 190, 220).Real();
    Set(self, kslVar_image_blend, Call(kslFunc_make_color_hsv, self, other, hue, 100, value));
}

// A state asked for is entered here, and its behaviour runs in the same step.
void ksl_Object_o_crowd_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    EnterPendingState(self, other);
    const double state = Real(self, kslVar_state);
    if (Eq(state, kSeated)) {
        WatchForAFencer(self, other);
    } else if (Eq(state, kStandingUp)) {
        Add(self, kslVar_frame, kFrameSpeed);
        if (Gt(Real(self, kslVar_frame), Frames(self))) set_nextState(self, other, kCheering);
    } else if (Eq(state, kCheering)) {
        Add(self, kslVar_frame, kFrameSpeed);
        if (Gt(Real(self, kslVar_frame), Frames(self) - 1)) {
            Set(self, kslVar_sprite_index, Call(kslFunc_choose, self, other, spr::sManCheering, spr::sManShouting,
                                                spr::sManHopping, spr::sManJammin));
            Set(self, kslVar_frame, 0);
        }
    }
    Set(self, kslVar_image_single, std::clamp(Real(self, kslVar_frame), 0.0, Frames(self) - 1));
}
