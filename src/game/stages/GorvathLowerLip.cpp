// GorvathLowerLip: a part of the worm's face, animated by the engine and
// hanging from the lower jaw.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_GorvathLowerLip_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, 0.2);
}

// Turned to the first jaw's angle.
void ksl_Object_GorvathLowerLip_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_angle, Of(obj::GorvathLowerJaw, kslVar_image_angle));
    Call(kslFunc_draw_self, self, other);
}
