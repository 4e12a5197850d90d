// Line: shows the blade segment that the held sword's overlap test last
// tested, from (x, y) to (xx, yy), as a red arrow once something makes it
// visible.
#include "GameCode.h"
#include "presentation/Colours.h"

using namespace ksl;

void ksl_Object_Line_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_xx, 0);
    Set(self, kslVar_yy, 0);
}

// Nothing for a segment of a pixel or less; the colour stays set.
void ksl_Object_Line_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_colour, self, other, kRed);
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y), xx = Real(self, kslVar_xx), yy = Real(self, kslVar_yy);
    if (Gt(Call(kslFunc_point_distance, self, other, x, y, xx, yy).Real(), 1)) {
        Call(kslFunc_draw_arrow, self, other, x, y, xx, yy, 4);
    }
}
