// FallingRock: a loose rock near the top of a castle room. It rests until
// its alarm (some time within the first minute), then falls out of the
// room and is gone.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_FallingRock_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, Call(kslFunc_random, self, other, 3600), At(0));
    const double last = Real(self, kslVar_image_number) - 1;
    Set(self, kslVar_image_single, Call(kslFunc_irandom, self, other, last));
}

void ksl_Object_FallingRock_Alarm_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_gravity, 0.3);
}

void ksl_Object_FallingRock_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}
