#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

#include "Graphics/Graphics_Draw.h"
#include "Run/Run_Main.h"

namespace ksl {

// A stand-in until presentation basics lands: the frame-rate average as
// stated whole; the styles set what the draw state has.

void init_fpsAvg(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_init_fpsAvg");
    Set(self, kslVar_fpsAvg, 0);
    Set(self, kslVar_fpsAvgTimer, Get(self, kslVar_room_speed));
}

void reset_fpsAvgTimer(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_reset_fpsAvgTimer");
    Set(self, kslVar_fpsAvgTimer, Get(self, kslVar_room_speed));
    Set(self, kslVar_fpsAvg, 0);
}

// At the end of each window of room_speed steps, a low average is printed.
void update_fpsAvg(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_update_fpsAvg");
    Add(self, kslVar_fpsAvg, Fps);
    Add(self, kslVar_fpsAvgTimer, -1);
    if (!Eq(Real(self, kslVar_fpsAvgTimer), 0)) return;
    Value speed = Get(self, kslVar_room_speed);
    Set(self, kslVar_fpsAvg, Real(self, kslVar_fpsAvg) / speed.Real());
    if (Lt(Real(self, kslVar_fpsAvg), speed.Real() * 0.95)) {
        Value line("fps Avg (low): ");
        line += Call(kslFunc_string, self, other, Get(self, kslVar_fpsAvg));
        line += Value("/");
        line += Call(kslFunc_string, self, other, speed);
        Call(kslFunc_show_debug_message, self, other, line);
    }
    reset_fpsAvgTimer(self, other);
}

void drawSetNormal(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_drawSetNormal");
    drawSetHV(self, other, 0, 0);
    Draw_SetColour(16777215);
    Draw_SetAlpha(1);
}

void drawSetHV(CInstance* self, CInstance* other, double horizontal, double vertical) {
    ScriptTraceScope trace("ksl_Script_drawSetHV");
    CallIfPresent(kslFunc_draw_set_halign, self, other, horizontal);
    CallIfPresent(kslFunc_draw_set_valign, self, other, vertical);
}

void consoleStyle(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_consoleStyle");
    drawSetNormal(self, other);
}

}  // namespace ksl

KSL_SCRIPT(init_fpsAvg)
KSL_SCRIPT(reset_fpsAvgTimer)
KSL_SCRIPT(update_fpsAvg)
KSL_SCRIPT(drawSetNormal)
KSL_SCRIPT(drawSetHV)
KSL_SCRIPT(consoleStyle)
