// o_moving_vert: a platform swinging up first, 61 steps, then every 121 steps.
#include "GameCode.h"

void ksl_Object_o_moving_vert_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_event_inherited, self, other);
    ksl::Set(self, kslVar_vspd, -1);
}
