// Doorway: the swinging door of the castle, mines and wilds corridors. A
// fencer, a visible sword in a hand or a visible thrown sword touching it
// while it is shut (or a kick, in the match frame) swings it open away
// from whoever came; fully open it waits, stays open while the nearest
// fencer or the nearest visible held sword is close, then swings back and
// shuts with a snap. Its step is user event 2, which the match frame sends
// once a match frame; its touches are the engine's collision events, once
// an engine step. The engine draws the frame the step chooses.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

// Values of `opening`: shut, swinging toward the last frame, swinging
// toward frame 0; any other value closes.
constexpr double kShut = 3, kOpenTowardLast = 1, kOpenTowardFirst = 0, kClosing = -1;
constexpr double kSwing = 0.6, kCloseSwing = kSwing * 0.75;
constexpr double kFencerHolds = 16, kSwordHolds = 21;  // horizontal reach that holds an open door open

void Snap(CInstance* self, CInstance* other) {
    playSoundAtLoopEffect(self, other, snd::sndSnap, Real(self, kslVar_x), Real(self, kslVar_y), 0);
}

// A touch from `toucherX`: a shut door opens away from it (toward the last
// frame when it comes from the left) with a snap; any other door restarts
// its wait. A touch never turns a closing door back.
void Touch(CInstance* self, CInstance* other, double toucherX) {
    if (Eq(Real(self, kslVar_opening), kShut)) {
        Set(self, kslVar_opening, Lt(toucherX, Real(self, kslVar_x)) ? kOpenTowardLast : kOpenTowardFirst);
        Snap(self, other);
        return;
    }
    Set(self, kslVar_timer, Get(self, kslVar_maxTimer));
}

// Whether the nearest instance of `object` stands within `reach` of the
// door horizontally (and, for a sword, is visible): it holds the door open.
bool NearestHolds(CInstance* self, CInstance* other, int32_t object, double reach, bool mustBeVisible) {
    if (!Exists(self, other, object)) return false;
    const double nearest =
        Call(kslFunc_instance_nearest, self, other, Real(self, kslVar_x), Real(self, kslVar_y), object).Real();
    if (mustBeVisible && !IsOf(nearest, kslVar_visible)) return false;
    return Lt(std::fabs(Real(self, kslVar_x) - RealOf(nearest, kslVar_x)), reach);
}

}  // namespace

void ksl_Object_Doorway_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_center, 6);
    Set(self, kslVar_frame, Get(self, kslVar_center));
    Set(self, kslVar_opening, kShut);
    Set(self, kslVar_maxTimer, 3);
    Set(self, kslVar_timer, Get(self, kslVar_maxTimer));
}

void ksl_Object_Doorway_Collision_6(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Man == 6, "the collision event is named after Man's index");
    Touch(self, other, Real(other, kslVar_x));
}

void ksl_Object_Doorway_Collision_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::HeldWeapon == 7, "the collision event is named after HeldWeapon's index");
    if (Is(other, kslVar_visible)) Touch(self, other, Real(other, kslVar_x));
}

void ksl_Object_Doorway_Collision_9(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::FlyingWeapon == 9, "the collision event is named after FlyingWeapon's index");
    if (Is(other, kslVar_visible)) Touch(self, other, Real(other, kslVar_x));
}

// The door's step, once a match frame.
void ksl_Object_Doorway_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double center = Real(self, kslVar_center), last = Real(self, kslVar_image_number) - 1;
    const double opening = std::trunc(Real(self, kslVar_opening));
    double frame = Real(self, kslVar_frame);
    if (opening == kShut) {
        frame = center;
    } else if (opening == kOpenTowardLast) {
        frame += kSwing;
    } else if (opening == kOpenTowardFirst) {
        frame -= kSwing;
    } else {
        const double d = center - frame;
        if (Lt(std::fabs(d), kCloseSwing)) {
            Set(self, kslVar_opening, kShut);  // the next step puts the frame at the centre
            Snap(self, other);
        } else {
            frame += std::clamp(d, -kCloseSwing, kCloseSwing);
        }
    }
    frame = std::clamp(frame, 0.0, last);
    Set(self, kslVar_frame, frame);

    const double state = Real(self, kslVar_opening);
    if ((Eq(frame, 0) || Eq(frame, last)) && (Eq(state, kOpenTowardLast) || Eq(state, kOpenTowardFirst))) {
        if (Gt(Real(self, kslVar_timer), 0.5)) {
            Add(self, kslVar_timer, -1);
        } else {
            // Only the nearest fencer and the nearest held sword are asked:
            // while either holds, the shown frame stays as it was.
            if (NearestHolds(self, other, obj::Man, kFencerHolds, false)) return;
            if (NearestHolds(self, other, obj::HeldWeapon, kSwordHolds, true)) return;
            Set(self, kslVar_timer, Get(self, kslVar_maxTimer));
            Set(self, kslVar_opening, kClosing);
        }
    }
    Set(self, kslVar_image_single, frame);
}
