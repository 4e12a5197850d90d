// LookAtMeGorvath: the worm's head turns to look at this instance. Placed
// by no room.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_LookAtMeGorvath_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    for (With w(self, other, obj::GorvathHead); w.Next();) {
        Set(self, kslVar_image_angle,
            Call(kslFunc_point_direction, self, other, Real(self, kslVar_x), Real(self, kslVar_y), x, y));
        Set(self, kslVar_headYScale, -1);
    }
}
