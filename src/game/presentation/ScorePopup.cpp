// ScorePopup: a short blinking text at a point, rising 0.2 pixel a step for
// 60 steps; its second text replaces the first from its 31st step. Each
// popup made while others show stands 48 pixels higher, tilted 20 degrees
// more to a random side.
#include "GameCode.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

void ksl_Object_ScorePopup_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 60, At(0));
    Set(self, kslVar_text, Value(""));
    Set(self, kslVar_text2, Value(""));
    Set(self, kslVar_counter, 0);
    double others = Call(kslFunc_instance_number, self, other, obj::ScorePopup).Real() - 1;
    Add(self, kslVar_y, -48 * others);
    Set(self, kslVar_image_angle, Call(kslFunc_choose, self, other, -1, 1).Real() * others * 20);
    Set(self, kslVar_vspeed, -0.2);
}

void ksl_Object_ScorePopup_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_counter, 1);
    if (!Gt(Real(self, kslVar_counter), 30)) return;
    if (Same(Get(self, kslVar_text2), Value(""))) return;
    Set(self, kslVar_text, Get(self, kslVar_text2));
    Set(self, kslVar_text2, Value(""));
}

void ksl_Object_ScorePopup_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

// Shown two frames in four by the game's frame counter, in the current
// font, the outline nine tenths black.
void ksl_Object_ScorePopup_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawSetHV(self, other, 1, 1);
    if (!Lt(Mod(RealOf(obj::System, kslVar_frame), 4), 2)) return;
    double blend = Real(self, kslVar_image_blend);
    Value outline = Call(kslFunc_merge_colour, self, other, 0, blend, 0.1);
    drawTextXYXScaleYScaleAngleColorOutlinecolor(self, other, Get(self, kslVar_text), Real(self, kslVar_x),
                                                 Real(self, kslVar_y), 1.5, 1.5, Real(self, kslVar_image_angle), blend,
                                                 outline.Real());
}
