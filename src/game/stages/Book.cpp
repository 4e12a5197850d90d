// Book: a book on a shelf. At each watch (every 120 to 240 steps) a fencer
// running right below it makes it fall: it rises a little, tumbles down
// shedding sheets of paper, bounces off blocks keeping a fifth of its speed
// and vanishes at its first contact slower than a pixel a step.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kBelow = 8;  // horizontally, for a fencer to count as below it
constexpr double kTumble = 0.6, kFallAccel = 0.03, kFastestFall = 2, kDrag = 0.97;

double BookRandom(CInstance* self, CInstance* other, double lo, double hi) {
    return Call(kslFunc_random_range, self, other, lo, hi).Real();
}

}  // namespace

void ksl_Object_Book_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_fell, 0);
    Set(self, kslVar_alarm, 60, At(0));
    Set(self, kslVar_alarm, 2, At(1));
    Set(self, kslVar_image_single, 0);
}

// The watch: only the first fencer is asked, and only if it runs.
void ksl_Object_Book_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Is(self, kslVar_fell)) return;
    Set(self, kslVar_alarm, BookRandom(self, other, 120, 240), At(0));
    if (!Exists(self, other, obj::Man)) return;
    const bool below = Lt(std::fabs(RealOf(obj::Man, kslVar_x) - Real(self, kslVar_x)), kBelow);
    if (!below || Eq(RealOf(obj::Man, kslVar_hspd), 0)) return;
    Set(self, kslVar_fell, 1);
    Set(self, kslVar_hspeed, BookRandom(self, other, -1, 1));
    Set(self, kslVar_vspeed, -0.5);
}

void ksl_Object_Book_Alarm_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, BookRandom(self, other, 5, 20), At(1));
    if (!Is(self, kslVar_fell)) return;
    const double x = Real(self, kslVar_x) + BookRandom(self, other, -2, 2);
    Call(kslFunc_instance_create, self, other, x, Get(self, kslVar_y), obj::Paper);
}

void ksl_Object_Book_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_single, Get(self, kslVar_frame));
    if (!Is(self, kslVar_fell)) return;
    Set(self, kslVar_vspeed, std::min(Real(self, kslVar_vspeed) + kFallAccel, kFastestFall));
    const double frames = Real(self, kslVar_image_number);
    double frame = Real(self, kslVar_frame) + kTumble;
    if (Gt(frame, frames - 1)) frame -= frames;
    Set(self, kslVar_frame, frame);
    Set(self, kslVar_hspeed, Real(self, kslVar_hspeed) * kDrag);
}

void ksl_Object_Book_Collision_62(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Block == 62, "the collision event is named after Block's index");
    if (Lt(Real(self, kslVar_speed), 1)) {
        kill(self, other, Id(self));
        return;
    }
    Call(kslFunc_move_bounce_all, self, other, false);
    Set(self, kslVar_speed, Real(self, kslVar_speed) * 0.2);
}
