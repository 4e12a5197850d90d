// BloodEffect: the splash of a sword wound; its 12 frames play in 20 steps.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_BloodEffect_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, 0.6);
}

// Animation end.
void ksl_Object_BloodEffect_Other_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}
