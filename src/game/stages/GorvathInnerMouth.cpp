// GorvathInnerMouth: the inside of the worm's mouth, a part of its face,
// hanging from the lower jaw.
#include "GameCode.h"

using namespace ksl;

// Turned to the first jaw's angle.
void ksl_Object_GorvathInnerMouth_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_angle, Of(obj::GorvathLowerJaw, kslVar_image_angle));
    Call(kslFunc_draw_self, self, other);
}
