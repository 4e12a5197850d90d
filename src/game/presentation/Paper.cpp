// Paper: a sheet fallen from a book. It rocks through its frames while it
// sinks at most 0.1 pixel a step, settles on a block and is thrown up again
// by a fencer passing through it. It lives as long as the room.
#include <cmath>

#include "GameCode.h"

using namespace ksl;

namespace {

double PaperClamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void ksl_Object_Paper_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_iSpeed, 0.4 * Call(kslFunc_choose, self, other, 1, -1).Real());
    Set(self, kslVar_middleFrame, Call(kslFunc_round, self, other, Real(self, kslVar_image_number) / 2));
    Set(self, kslVar_frame, Get(self, kslVar_middleFrame));
    Set(self, kslVar_vspeed, 0.1);
    Set(self, kslVar_onGround, false);
}

// Back and forth through the frames, turning at the first and the last.
void ksl_Object_Paper_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_single, Get(self, kslVar_frame));
    if (Is(self, kslVar_onGround)) return;
    Set(self, kslVar_vspeed, std::min(Real(self, kslVar_vspeed) + 0.03, 0.1));
    Add(self, kslVar_frame, Real(self, kslVar_iSpeed));
    double last = Real(self, kslVar_image_number) - 1, frame = Real(self, kslVar_frame);
    if (Lt(frame, 0) || Gt(frame, last)) Set(self, kslVar_iSpeed, -Real(self, kslVar_iSpeed));
    Set(self, kslVar_frame, PaperClamp(frame, 0, last));
}

// A fencer kicks it: from 0.2 up to 1 down, by the fencer's speed.
void ksl_Object_Paper_Collision_6(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Man == 6, "the collision event is named after Man's index");
    if (!Is(self, kslVar_onGround) && Lt(Real(self, kslVar_vspeed), 0)) return;  // already thrown up
    Set(self, kslVar_onGround, false);
    Set(self, kslVar_frame, Get(self, kslVar_middleFrame));
    double kick = std::fabs(Real(other, kslVar_hspd)) + Real(other, kslVar_vspd);
    Set(self, kslVar_vspeed, -PaperClamp(kick, -1, 0.2));
    Set(self, kslVar_hspeed, Call(kslFunc_random_range, self, other, -0.5, 0.5));
}

// Settled on the block just under it; the rest of its motion stays.
void ksl_Object_Paper_Collision_62(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Block == 62, "the collision event is named after Block's index");
    if (Is(self, kslVar_onGround)) return;
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    if (!Call(kslFunc_position_meeting, self, other, x, y + 1, Id(other)).True()) return;
    Set(self, kslVar_vspeed, Real(self, kslVar_vspeed) * 0.97);
    if (Call(kslFunc_position_meeting, self, other, x + Real(self, kslVar_hspeed), y, Id(other)).True()) {
        Set(self, kslVar_hspeed, Real(self, kslVar_hspeed) * 0.97);
    }
    Set(self, kslVar_onGround, true);
    Set(self, kslVar_frame, Get(self, kslVar_middleFrame));
}
