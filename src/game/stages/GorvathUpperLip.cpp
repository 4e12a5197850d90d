// GorvathUpperLip: a part of the worm's face, animated by the engine.
#include "GameCode.h"

void ksl_Object_GorvathUpperLip_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_image_speed, 0.2);
}

void ksl_Object_GorvathUpperLip_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_draw_self, self, other);
}
