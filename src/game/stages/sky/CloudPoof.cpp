// CloudPoof: a cloud puff that bursts where a fencer passes through it and
// forms again once nobody is near. Its step is user event 2, which the
// match frame sends once a match frame. It looks for fencers only on every
// fourth frame, staggered by its place, and keeps what it found between.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "stages/sky/PuffBobbing.h"

using namespace ksl;

namespace {

constexpr double kSpeed = 1;
constexpr double kReach = 22;  // from a fencer's feet or its head point, 20 pixels above them

// Whether a fencer's feet or head point lies within reach of (x, y).
bool FencerNear(CInstance* self, CInstance* other, double x, double y) {
    CInstance* man = self;
    CInstance* by = other;
    for (With w(man, by, obj::Man); w.Next();) {
        const double dx = Real(man, kslVar_x) - x, dy = Real(man, kslVar_y) - y;
        if (Lt(std::sqrt(dx * dx + (dy - 20) * (dy - 20)), kReach) || Lt(std::sqrt(dx * dx + dy * dy), kReach)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ksl_Object_CloudPoof_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PuffPlacedScales(self, other);
    Set(self, kslVar_frame, Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)));
    Set(self, kslVar_touched, 0);
    const double cell = Call(kslFunc_round, self, other,
                             Real(self, kslVar_x) / Real(self, kslVar_sprite_width) +
                                 Real(self, kslVar_y) / Real(self, kslVar_sprite_height))
                            .Real();
    Set(self, kslVar_touchTimer, std::fmod(cell, 7));
}

// The puff's step, once a match frame.
void ksl_Object_CloudPoof_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double t = RealOf(obj::System, kslVar_frame);
    if (!PuffBobs(self, other, t)) return;
    if (Eq(Mod(t + Real(self, kslVar_touchTimer), 4), 0)) {
        Set(self, kslVar_touched, FencerNear(self, other, Real(self, kslVar_x), Real(self, kslVar_y)) ? 1 : 0);
    }
    const bool whole = Eq(Real(self, kslVar_sprite_index), spr::sCloudPoof);
    const bool bursting = Eq(Real(self, kslVar_sprite_index), spr::sCloudEvaporate);
    const double last = Real(self, kslVar_image_number) - 1;
    double frame = Real(self, kslVar_frame);
    if (Eq(Real(self, kslVar_touched), 1)) {
        if (whole) {
            Set(self, kslVar_sprite_index, spr::sCloudEvaporate);
            frame = 0;
        } else if (bursting) {
            frame = std::clamp(frame + kSpeed, 0.0, last);
        }
    } else if (whole) {
        frame += kSpeed * 0.1;
    } else if (bursting) {
        frame = std::clamp(frame - kSpeed * 0.5, 0.0, last);
        if (Eq(frame, 0)) {
            Set(self, kslVar_sprite_index, spr::sCloudPoof);
            frame = Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)).Real();
        }
    }
    Set(self, kslVar_frame, frame);
    Set(self, kslVar_image_single, frame);
}

void ksl_Object_CloudPoof_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
}
