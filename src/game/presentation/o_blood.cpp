// o_blood: a blood drop. It flies and falls (never faster than 8 pixels a
// step), streaks its path into the blood surfaces of the stage it passes
// through, at most three segments, and is gone after 250 to 279 steps or on
// leaving the room.
#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kLineWidth = 1.5;

}  // namespace

// The creator then sets its speeds and colour.
void ksl_Object_o_blood_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_gravity_direction, 265 + Call(kslFunc_random, self, other, 10).Real());
    Set(self, kslVar_gravity, 0.198);
    Set(self, kslVar_hspeed, Call(kslFunc_random, self, other, 100).Real() / 100 - 0.5);
    Set(self, kslVar_vspeed, 0);
    Set(self, kslVar_depth, Call(kslFunc_choose, self, other, -2, 0, 2));
    Set(self, kslVar_life, 3);
    Set(self, kslVar_alarm, Int(250 + Call(kslFunc_random, self, other, 30).Real()), At(0));
}

void ksl_Object_o_blood_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    if (Gt(Real(self, kslVar_vspeed), 8)) Set(self, kslVar_vspeed, 8);
}

void ksl_Object_o_blood_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

// Outside the room.
void ksl_Object_o_blood_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

// Once a step for each blood surface it overlaps: this step's path in the
// surface's coordinates, its lower end 4 pixels above the drop. A surface
// the renderer lost gets nothing: setting it as the target would fail and
// the reset that follows would pop a target someone else set.
void ksl_Object_o_blood_Collision_189(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::BloodSurface == 189, "the collision event is named after BloodSurface's index");
    Value blood = Get(other, kslVar_blood);
    double ox = Real(other, kslVar_x), oy = Real(other, kslVar_y);
    if (Call(kslFunc_surface_exists, self, other, blood).True()) {
        Call(kslFunc_surface_set_target, self, other, blood);
        Call(kslFunc_draw_set_colour, self, other, Get(self, kslVar_image_blend));
        Call(kslFunc_draw_line_width, self, other, Real(self, kslVar_xprevious) - ox, Real(self, kslVar_yprevious) - oy,
             Real(self, kslVar_x) - ox, Real(self, kslVar_y) - 4 - oy, kLineWidth);
        Call(kslFunc_surface_reset_target, self, other);
    }
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Set(other, kslVar_active, 60);
    Add(self, kslVar_life, -1);
    if (Le(Real(self, kslVar_life), 0.5)) Call(kslFunc_instance_destroy, self, other);
}

// A dot while it does not fall, else a streak back along its last move.
// The colour and alpha stay set.
void ksl_Object_o_blood_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_colour, self, other, Get(self, kslVar_image_blend));
    Call(kslFunc_draw_set_alpha, self, other, 1);
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    if (Eq(Real(self, kslVar_vspeed), 0)) {
        Call(kslFunc_draw_line_width, self, other, x, y, x, y - 1, kLineWidth);
    } else {
        Call(kslFunc_draw_line_width, self, other, x, y + 1, Get(self, kslVar_xprevious), Get(self, kslVar_yprevious),
             kLineWidth);
    }
}
