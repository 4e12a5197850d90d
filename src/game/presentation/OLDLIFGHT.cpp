// OLDLIFGHT: a small flickering light in a warm random colour, jittering
// around its place (within 2 pixels at first, then within 1, re-rolled
// every 3 steps); 600 to 3600 steps after its making it may die out, once,
// with a chance of 1001 in 2000.
#include "GameCode.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

namespace {

void Jitter(CInstance* self, CInstance* other, double most) {
    Set(self, kslVar_xOffset, Call(kslFunc_random_range, self, other, -most, most));
    Set(self, kslVar_yOffset, Call(kslFunc_random_range, self, other, -most, most));
}

}  // namespace

void ksl_Object_OLDLIFGHT_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Jitter(self, other, 2);
    Set(self, kslVar_alarm, 2, At(0));
    Set(self, kslVar_alarm, Int(Call(kslFunc_random_range, self, other, 600, 3600).Real()), At(1));
}

void ksl_Object_OLDLIFGHT_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 3, At(0));
    Jitter(self, other, 1);
}

// Not set again: a light that survives the roll shines on.
void ksl_Object_OLDLIFGHT_Alarm_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Call(kslFunc_action_if_dice, self, other, 2).True()) Call(kslFunc_instance_destroy, self, other);
}

// A hue between red and yellow.
void ksl_Object_OLDLIFGHT_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_blend,
        Call(kslFunc_make_color_hsv, self, other, Call(kslFunc_random, self, other, 40), 100, 255));
    Set(self, kslVar_image_alpha, 0.35);
}

void ksl_Object_OLDLIFGHT_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    draw_self_at(self, other, Real(self, kslVar_x) + Real(self, kslVar_xOffset),
                 Real(self, kslVar_y) + Real(self, kslVar_yOffset));
}
