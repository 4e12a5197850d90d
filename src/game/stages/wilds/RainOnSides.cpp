// RainOnSides: makes the rain heavier toward the room's ends: none with the
// view centred on the room, full with the view's centre at either edge.
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"

using namespace ksl;

void ksl_Object_RainOnSides_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double half = Real(self, kslVar_room_width) / 2;
    const double intensity = std::fabs(cameraCenterX(self, other) - half) / half;
    SetEach(self, other, obj::Rain, kslVar_intensity, intensity);
}
