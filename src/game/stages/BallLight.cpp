// BallLight: a lamp hanging on a thin chain from the top of the room. It
// sways at most 2 degrees either side of straight down, in step with the
// match clock (each lamp with its own phase), and puffs a flame, also while
// the game is paused.
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

void ksl_Object_BallLight_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_image_single, 0);
    Set(self, kslVar_alarm, 3, At(0));
}

// The lamp has one frame: the drawn frame, from 0 to the frame count, wraps
// to it.
void ksl_Object_BallLight_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, Call(kslFunc_irandom_range, self, other, 3, 4), At(0));
    Set(self, kslVar_image_single, Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)));
}

// Hung from (xstart, 0) on a chain as long as ystart.
void ksl_Object_BallLight_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double xstart = Real(self, kslVar_xstart), chain = Real(self, kslVar_ystart);
    const double phase = RealOf(obj::System, kslVar_frame) / 100 + xstart;
    const double dir = 270 + 2 * std::sin(phase);
    Set(self, kslVar_x, xstart + Call(kslFunc_lengthdir_x, self, other, chain, dir).Real());
    Set(self, kslVar_y, Call(kslFunc_lengthdir_y, self, other, chain, dir));
    flameAt(self, other, Real(self, kslVar_x), Real(self, kslVar_y));
}

// The chain only near the view's centre, then the lamp.
void ksl_Object_BallLight_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x);
    if (Lt(std::fabs(x - cameraCenterX(self, other)), 180)) {
        drawChainXYXY(self, other, x, Real(self, kslVar_y), x, 0, true);
    }
    Call(kslFunc_draw_self, self, other);
}
