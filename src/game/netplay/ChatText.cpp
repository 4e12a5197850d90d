// ChatText: a floating chat line, centred just above its position, gone
// after two seconds. Whoever makes one sets its text and shows it.
#include "GameCode.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

void ksl_Object_ChatText_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    constexpr double kLifetime = 120;  // steps
    Set(self, kslVar_text, Value("ttt"));
    Set(self, kslVar_alarm, kLifetime, At(0));
}

void ksl_Object_ChatText_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_ChatText_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawSetNormal(self, other);
    drawSetHV(self, other, 1, 2);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Call(kslFunc_draw_text, self, other, Get(self, kslVar_x), Get(self, kslVar_y), Get(self, kslVar_text));
}
