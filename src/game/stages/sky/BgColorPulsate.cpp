// BgColorPulsate: the room's background colour pulses slowly between dark
// red and orange with the game's frame.
#include <cmath>

#include "GameCode.h"

using namespace ksl;

void ksl_Object_BgColorPulsate_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double t = RealOf(obj::System, kslVar_frame);
    Set(self, kslVar_background_color, Call(kslFunc_make_color_hsv, self, other, 10 * std::sin(t / 40) + 10, 200, 100));
}
