// LastScreenText: "Final Screen" in the middle of the view for 120 unpaused
// steps when a match enters the screen next to an end room; drawn only
// while a match runs, with a fresh jitter of up to a pixel every frame.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DropShadow.h"

using namespace ksl;

namespace {

const char* const kText = "Final Screen";

}  // namespace

void ksl_Object_LastScreenText_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_timer, 120);
}

// Destroyed in its 121st unpaused step.
void ksl_Object_LastScreenText_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    Add(self, kslVar_timer, -1);
    if (Lt(Real(self, kslVar_timer), 0)) kill(self, other, Id(self));
}

void ksl_Object_LastScreenText_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Exists(self, other, obj::Match)) return;
    Set(self, kslVar_x, cameraCenterX(self, other) + Call(kslFunc_random_range, self, other, -1, 1).Real());
    Set(self, kslVar_y, cameraCenterY(self, other) + Call(kslFunc_random_range, self, other, -1, 1).Real());
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    lastScreenStyle(self, other);
    DrawDropShadow(self, other, x, y, {2, 60, 40, false},
                   [&](double sx, double sy) { Call(kslFunc_draw_text, self, other, sx, sy, kText); });
    lastScreenStyle(self, other);
    Call(kslFunc_draw_text, self, other, x, y, kText);
}
